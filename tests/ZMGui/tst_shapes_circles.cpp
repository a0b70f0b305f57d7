#include "ZTestApplication.h"
#include "ItemTestSupport.h"

#include <ZGICircle2p2.h>
#include <ZGICircle3p2.h>
#include <ZGIRing.h>

#include <ZMeasurementCircle2p2.h>
#include <ZMeasurementCircle3p2.h>
#include <ZMeasurementCircleInside2p.h>

#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QGraphicsScene>

using namespace itemtest;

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
    void ringPaintsAsClippedEllipse_data();
    void ringPaintsAsClippedEllipse();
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

void tst_ShapesCircles::ringPaintsAsClippedEllipse_data()
{
    QTest::addColumn<double>("r1");
    QTest::addColumn<double>("r2");
    QTest::addColumn<QPointF>("secondCentre");
    QTest::addColumn<QPen>("pen");
    // Whether the smaller circle's area lies inside the larger one's, both
    // with solid outlines, so that the ring is cut along plain circles.
    QTest::addColumn<bool>("nested");

    const QPointF centre(100, 100);
    QTest::newRow("first larger") << 80.0 << 40.0 << centre << QPen(Qt::blue, 2) << true;
    QTest::newRow("second larger, off the grid") << 37.3 << 81.6 << centre << QPen(Qt::blue, 1.5) << true;
    QTest::newRow("wide pen") << 80.0 << 40.0 << centre << QPen(Qt::blue, 12) << true;
    QTest::newRow("wide pen, mitred") << 80.0 << 40.0 << centre
                                      << QPen(Qt::blue, 12, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin) << true;
    QTest::newRow("hairline") << 80.0 << 40.0 << centre << QPen(Qt::blue, 0) << true;
    // Dashed outlines leave gaps in the circles' shapes: cut by the general path.
    QTest::newRow("dashed, flat caps") << 80.0 << 40.0 << centre
                                       << QPen(Qt::blue, 6, Qt::DashLine, Qt::FlatCap) << false;
    QTest::newRow("thin band") << 80.0 << 79.0 << centre << QPen(Qt::blue, 2) << true;
    QTest::newRow("dashed, square caps") << 80.0 << 40.0 << centre
                                         << QPen(Qt::blue, 6, Qt::DashLine, Qt::SquareCap) << false;
    QTest::newRow("no pen") << 80.0 << 40.0 << centre << QPen(Qt::NoPen) << true;
    QTest::newRow("smaller circle off centre") << 80.0 << 30.0 << QPointF(130, 90) << QPen(Qt::blue, 2) << true;
    // The smaller circle's area reaches the larger one's edge or past it.
    QTest::newRow("touching circles") << 80.0 << 40.0 << QPointF(141, 100) << QPen(Qt::blue, 2) << false;
    QTest::newRow("crossing circles") << 60.0 << 40.0 << QPointF(150, 100) << QPen(Qt::blue, 2) << false;
    QTest::newRow("equal circles") << 60.0 << 60.0 << centre << QPen(Qt::blue, 2) << false;
}

// The ring fills the larger circle's area outside the smaller one's, as an
// ellipse clipped to the difference of the two circle items' shapes would:
// alike but for a little antialiasing along the edges, where the ring is cut
// along exact circles or by path operations instead of an antialiased clip.
void tst_ShapesCircles::ringPaintsAsClippedEllipse()
{
    QFETCH(double, r1);
    QFETCH(double, r2);
    QFETCH(QPointF, secondCentre);
    QFETCH(QPen, pen);
    QFETCH(bool, nested);

    const auto m = makeRing(r1, r2);
    m->setPen(pen);
    m->circle2()->setCircle(secondCentre, r2);
    ZGIRing item(m);

    QList<QGraphicsEllipseItem *> circles;
    for (QGraphicsItem *child : item.childItems())
        circles.append(qgraphicsitem_cast<QGraphicsEllipseItem *>(child));
    QCOMPARE(circles.size(), 2);
    QGraphicsEllipseItem *larger = r1 > r2 ? circles[0] : circles[1];
    QGraphicsEllipseItem *smaller = r1 > r2 ? circles[1] : circles[0];
    QCOMPARE(larger->rect().width() / 2, qMax(r1, r2));
    const QPainterPath clip = larger->mapToParent(larger->shape()).subtracted(smaller->mapToParent(smaller->shape()));

    const auto blank = [] {
        QImage image(220, 220, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        return image;
    };
    QImage expected = blank();
    {
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(m->pen());
        painter.setBrush(m->brush());
        painter.setClipPath(clip);
        painter.drawEllipse(r1 > r2 ? m->circle1()->rect() : m->circle2()->rect());
    }
    QImage got = blank();
    {
        QPainter painter(&got);
        QStyleOptionGraphicsItem option;
        option.exposedRect = item.boundingRect();
        item.paint(&painter, &option, nullptr);
    }

    // Alike but along edges: a pixel may differ only where the expected
    // image itself changes colour within a pixel of it (its antialiasing,
    // where the old clip multiplied its own coverage into the ellipse's).
    const auto colourDistance = [](const QColor &a, const QColor &b) {
        return qMax(qMax(qAbs(a.red() - b.red()), qAbs(a.green() - b.green())), qAbs(a.blue() - b.blue()));
    };
    const auto onEdge = [&expected, &colourDistance](int x, int y) {
        const QColor c = expected.pixelColor(x, y);
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx;
                const int ny = y + dy;
                if (nx >= 0 && ny >= 0 && nx < expected.width() && ny < expected.height()
                    && colourDistance(expected.pixelColor(nx, ny), c) > 8)
                    return true;
            }
        }
        return false;
    };
    int differing = 0;
    int offEdges = 0;
    for (int y = 0; y < got.height(); ++y) {
        for (int x = 0; x < got.width(); ++x) {
            if (colourDistance(got.pixelColor(x, y), expected.pixelColor(x, y)) > 8) {
                ++differing;
                offEdges += onEdge(x, y) ? 0 : 1;
            }
        }
    }
    const QString report = QStringLiteral("%1 pixels differ, %2 of them off the edges").arg(differing).arg(offEdges);
    // Two pixels deep along the outlines of both circles, and of the band.
    const double edges = 2 * 2 * M_PI * (r1 + r2 + pen.widthF() + 2);
    QVERIFY2(offEdges == 0 && differing <= edges, qPrintable(report));
    // The band itself is filled alike.
    const QPointF band(100 + qMax(r1, r2) - pen.widthF() - 3, 100);
    QCOMPARE(got.pixelColor(band.toPoint()), expected.pixelColor(band.toPoint()));
    // A paint sets no clip of its own (only the scene's, which an item
    // outside a scene does not get), unless the outline is cosmetic, whose
    // width is only known on the screen.
    itemtest::RecordingDevice device;
    device.paintItem(&item);
    QCOMPARE(device.clipPaths > 0, pen.isCosmetic() && pen.style() != Qt::NoPen);
    Q_UNUSED(nested);
}

ZS_TEST_MAIN(tst_ShapesCircles)
#include "tst_shapes_circles.moc"
