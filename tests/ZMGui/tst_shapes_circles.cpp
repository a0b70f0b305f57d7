#include "ZTestApplication.h"
#include "tst_shapes_support.h"

#include <ZGICircle2p2.h>
#include <ZGIRing.h>

// The three-point pair is internal to the library; its source is built into
// this test.
#include "../../src/ZMGui/items/ZGICircle3p2.cpp"

#include <ZMeasurementCircle2p2.h>
#include <ZMeasurementCircle3p2.h>
#include <ZMeasurementCircleInside2p.h>

#include <QtTest/QTest>
#include <QtWidgets/QGraphicsScene>

using namespace shapes;

namespace {

struct Circle
{
    QPointF centre;
    double radius;
};

QSharedPointer<ZMeasurementTwoCircle> makePair(const QString &kind, const Circle &a, const Circle &b)
{
    const QPointF ra(a.radius, 0), rb(b.radius, 0);
    if (kind == QLatin1String("3p2")) {
        auto m = QSharedPointer<ZMeasurementCircle3p2>::create();
        const QPointF ua(0, a.radius), ub(0, b.radius);
        m->setCircle1Data({a.centre + ra, a.centre + ua, a.centre - ra});
        m->setCircle2Data({b.centre + rb, b.centre + ub, b.centre - rb});
        return m;
    }
    auto m = QSharedPointer<ZMeasurementCircle2p2>::create();
    m->setCore({a.centre - ra, a.centre + ra, b.centre - rb, b.centre + rb});
    return m;
}

QGraphicsItem *makePairItem(const QSharedPointer<ZMeasurementTwoCircle> &m)
{
    if (auto pair = m.dynamicCast<ZMeasurementCircle3p2>())
        return new ZGICircle3p2(pair);
    return new ZGICircle2p2(m.dynamicCast<ZMeasurementCircle2p2>());
}

// A ring whose first circle has p1-p2 as diameter and whose second circle
// shares its centre and runs through p3.
QSharedPointer<ZMeasurementCircleInside2p> makeRing(double r1, double r2)
{
    auto m = QSharedPointer<ZMeasurementCircleInside2p>::create();
    m->setPoints(QPointF(100 - r1, 100), QPointF(100 + r1, 100), QPointF(100 + r2, 100));
    m->setPen(QPen(Qt::blue, 2));
    m->setBrush(QColor(Qt::yellow));
    return m;
}

int pushes()
{
    int n = 0;
    for (const ZTestApplication::Entry &e : ZTestApplication::instance()->entries())
        n += e.kind == ZTestApplication::Entry::Push ? 1 : 0;
    return n;
}

} // namespace

class tst_ShapesCircles : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ZTestApplication::instance()->reset();
    }

    void circlePair_data();
    void circlePair();
    void oversizedCircle_data();
    void oversizedCircle();
    void ring_data();
    void ring();
    void ringFollowsCircles();
    void modelSelectionPushesNothing_data();
    void modelSelectionPushesNothing();
};

void tst_ShapesCircles::circlePair_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("r1");
    QTest::addColumn<bool>("selected");

    for (const char *kind : {"2p2", "3p2"}) {
        QTest::addRow("%s apart", kind) << QString::fromLatin1(kind) << 30.0 << false;
        QTest::addRow("%s apart, selected", kind) << QString::fromLatin1(kind) << 30.0 << true;
        QTest::addRow("%s first circle without area", kind) << QString::fromLatin1(kind) << 0.0 << false;
    }
}

// Centres (0, 0) and (100, 0); the second circle's radius is 20.
void tst_ShapesCircles::circlePair()
{
    QFETCH(QString, kind);
    QFETCH(double, r1);
    QFETCH(bool, selected);

    const auto m = makePair(kind, {QPointF(0, 0), r1}, {QPointF(100, 0), 20});
    m->setPen(QPen(Qt::blue, 2));
    m->setSelected(selected);
    QGraphicsScene scene;
    QGraphicsItem *item = makePairItem(m);
    scene.addItem(item);

    // The circles' shapes and the line between the centres.
    const QPainterPath shape = item->shape();
    QCOMPARE(shape.toSubpathPolygons().constLast(), QPolygonF({QPointF(0, 0), QPointF(100, 0)}));
    QVERIFY(shape.contains(QPointF(100, 10)));
    const QRectF expected = grown(grown(m->circle1()->boundingRect(), 1) | grown(m->circle2()->boundingRect(), 1), 10);
    QCOMPARE(item->boundingRect(), expected);

    RecordingDevice device;
    device.paintItem(item);
    if (r1 > 0) {
        QCOMPARE(device.lines.size(), 1);
        QCOMPARE(device.lines.at(0).lines.value(0), QLineF(0, 0, 100, 0));
        QCOMPARE(device.lines.at(0).pen.style(), Qt::DashLine);
        QCOMPARE(device.lines.at(0).pen.widthF(), 2.0);
    } else {
        QCOMPARE(device.lines.size(), 0);
    }

    const Render render(scene, QRectF(-100, -100, 300, 200));
    // The circles paint themselves, as children of the group.
    QVERIFY(render.hasColourNear(QPointF(120, 0), Qt::blue));
    QVERIFY(render.hasColourNear(QPointF(100, -20), Qt::blue));
    int inked = 0;
    for (int x = 40; x <= 70; ++x)
        inked += render.inked(QPointF(x, 0)) ? 1 : 0;
    if (r1 > 0)
        QVERIFY2(inked > 5 && inked < 31, "a dashed line between the circles");
    else
        QCOMPARE(inked, 0);

    // Moved as a whole: shape, bounds and the scene index follow.
    m->applyTransform(QTransform::fromTranslate(0, 500));
    QCOMPARE(item->shape().toSubpathPolygons().constLast(), QPolygonF({QPointF(0, 500), QPointF(100, 500)}));
    QCOMPARE(item->boundingRect(), expected.translated(0, 500));
    QVERIFY(!scene.items(expected, Qt::IntersectsItemBoundingRect).contains(item));
    QVERIFY(Render(scene, QRectF(-100, 400, 300, 200)).hasColourNear(QPointF(120, 500), Qt::blue));
}

void tst_ShapesCircles::oversizedCircle_data()
{
    QTest::addColumn<double>("radius");
    QTest::addColumn<bool>("hasShape");
    QTest::newRow("radius 100000") << 100000.0 << true;
    QTest::newRow("radius 200000") << 200000.0 << false;
}

void tst_ShapesCircles::oversizedCircle()
{
    QFETCH(double, radius);
    QFETCH(bool, hasShape);
    const auto m = makePair(QStringLiteral("3p2"), {QPointF(0, 0), 30}, {QPointF(radius, 0), radius});
    ZGICircle3p2 item(m.dynamicCast<ZMeasurementCircle3p2>());
    QCOMPARE(!item.shape().isEmpty(), hasShape);
    QVERIFY(isFinite(item.boundingRect()));
}

void tst_ShapesCircles::ring_data()
{
    QTest::addColumn<double>("r1");
    QTest::addColumn<double>("r2");
    QTest::addColumn<bool>("selected");

    QTest::newRow("first larger") << 80.0 << 40.0 << false;
    QTest::newRow("second larger") << 40.0 << 80.0 << false;
    QTest::newRow("second larger, selected") << 40.0 << 80.0 << true;
    QTest::newRow("equal") << 60.0 << 60.0 << false;
}

// Circles about (100, 100): the band between them is filled, the hole and the
// circles' insides are not.
void tst_ShapesCircles::ring()
{
    QFETCH(double, r1);
    QFETCH(double, r2);
    QFETCH(bool, selected);

    const auto m = makeRing(r1, r2);
    m->setSelected(selected);
    QGraphicsScene scene;
    auto *item = new ZGIRing(m);
    scene.addItem(item);

    const double inner = qMin(r1, r2), outer = qMax(r1, r2);
    const QPointF band(100 + (inner + outer) / 2, 100);
    const QPointF hole(100, 100);
    // The shape is both circles' areas.
    QVERIFY(item->shape().contains(hole));
    QVERIFY(!item->shape().contains(QPointF(100 + outer + 10, 100)));
    const double h = selected ? 48 : 0;
    QVERIFY(covers(item->boundingRect(), grown(m->boundingRect(), h)));
    QVERIFY(covers(grown(m->boundingRect(), h + 3), item->boundingRect()));

    const Render render(scene, QRectF(0, 0, 200, 200));
    QCOMPARE(render.hasColourNear(band, Qt::yellow, 0), r1 != r2);
    QVERIFY(!render.inked(hole));
    QVERIFY(!render.inked(QPointF(100 + outer + 6, 100)));
    QVERIFY(render.hasColourNear(QPointF(100 + outer, 100), Qt::blue));
}

void tst_ShapesCircles::ringFollowsCircles()
{
    const auto m = makeRing(80, 40);
    QGraphicsScene scene;
    auto *item = new ZGIRing(m);
    scene.addItem(item);

    // Moved by 1000: the band and the bounds follow both circles.
    m->applyTransform(QTransform::fromTranslate(1000, 0));
    QVERIFY(!scene.items(QRectF(10, 10, 20, 20), Qt::IntersectsItemBoundingRect).contains(item));
    QVERIFY(item->shape().contains(QPointF(1100, 100)));
    // The second circle grows past the first: the other band is filled now.
    m->setP3(QPointF(1100 + 120, 100));
    const Render render(scene, QRectF(900, -100, 400, 400));
    QVERIFY(render.hasColourNear(QPointF(1100 + 100, 100), Qt::yellow, 0));
    QVERIFY(!render.inked(QPointF(1100 + 60, 100)));

    m->setBrush(QColor(Qt::red));
    const Render repainted(scene, QRectF(900, -100, 400, 400));
    QVERIFY(repainted.hasColourNear(QPointF(1100 + 100, 100), Qt::red, 0));
}

void tst_ShapesCircles::modelSelectionPushesNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("2p2") << QStringLiteral("2p2");
    QTest::newRow("3p2") << QStringLiteral("3p2");
    QTest::newRow("ring") << QStringLiteral("ring");
}

// Selecting the measurement selects the group item without an undo command;
// only the user's own change of the item's selection becomes one.
void tst_ShapesCircles::modelSelectionPushesNothing()
{
    QFETCH(QString, kind);
    QSharedPointer<ZMeasurementTwoCircle> m;
    QGraphicsItem *item = nullptr;
    if (kind == QLatin1String("ring")) {
        const auto ring = makeRing(80, 40);
        m = ring;
        item = new ZGIRing(ring);
    } else {
        m = makePair(kind, {QPointF(0, 0), 30}, {QPointF(100, 0), 20});
        item = makePairItem(m);
    }
    item->setFlag(QGraphicsItem::ItemIsSelectable);
    QGraphicsScene scene;
    scene.addItem(item);
    ZTestApplication::instance()->reset();

    m->setSelected(true);
    QVERIFY(item->isSelected());
    QCOMPARE(pushes(), 0);
    m->setSelected(false);
    QVERIFY(!item->isSelected());
    QCOMPARE(pushes(), 0);

    item->setSelected(true);
    QCOMPARE(pushes(), 1);
    QVERIFY(m->isSelected());
    QVERIFY(m->circle1()->isSelected());
}

ZS_TEST_MAIN(tst_ShapesCircles)
#include "tst_shapes_circles.moc"
