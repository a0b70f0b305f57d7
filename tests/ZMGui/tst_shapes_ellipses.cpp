#include "ZTestApplication.h"
#include "ItemTestSupport.h"

#include <ZGIEllipse.h>
#include <ZGIEllipse3P.h>

#include <ZMeasurementCircle2p.h>
#include <ZMeasurementEllipse.h>
#include <ZMeasurementEllipse3p.h>

#include <QtTest/QTest>
#include <QtWidgets/QGraphicsScene>

using namespace itemtest;

namespace {

// The item of the given class on a measurement of the matching kind, set to
// the rectangle, angle and origin given.
ZGIEllipse *makeItem(const QString &kind, const ZMRectCore &core, QSharedPointer<ZMeasurementEllipse> *out)
{
    if (kind == QLatin1String("ellipse3p")) {
        auto m = QSharedPointer<ZMeasurementEllipse3p>::create();
        m->setCore(core);
        *out = m;
        return new ZGIEllipse3P(m);
    }
    auto m = QSharedPointer<ZMeasurementEllipse>::create();
    m->setCore(core);
    *out = m;
    return new ZGIEllipse(m);
}

} // namespace

class tst_ShapesEllipses : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    void ellipse_data();
    void ellipse();
    void brushSwitch_data();
    void brushSwitch();
    void circleByTwoPoints();
};

// Both classes on the same table: rectangle, rotation and bounds in, and what
// the scene shows.
void tst_ShapesEllipses::ellipse_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<double>("angle");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QRectF>("itemRect");

    for (const char *kind : {"ellipse", "ellipse3p"}) {
        QTest::addRow("%s, drawn up and left", kind)
            << QString::fromLatin1(kind) << QRectF(10, 10, -20, 30) << 0.0 << false << QRectF(-10, 10, 20, 30);
        QTest::addRow("%s, turned 30", kind)
            << QString::fromLatin1(kind) << QRectF(0, 0, 200, 100) << 30.0 << false << QRectF(0, 0, 200, 100);
        QTest::addRow("%s, turned 30, selected", kind)
            << QString::fromLatin1(kind) << QRectF(0, 0, 200, 100) << 30.0 << true << QRectF(0, 0, 200, 100);
    }
}

void tst_ShapesEllipses::ellipse()
{
    QFETCH(QString, kind);
    QFETCH(QRectF, rect);
    QFETCH(double, angle);
    QFETCH(bool, selected);
    QFETCH(QRectF, itemRect);

    QSharedPointer<ZMeasurementEllipse> m;
    ZGIEllipse *item = makeItem(kind, {rect, angle, rect.normalized().center()}, &m);
    m->setPen(QPen(Qt::blue, 4));
    m->setBrush(QColor(Qt::yellow));
    m->setSelected(selected);
    QGraphicsScene scene;
    scene.addItem(item);

    QCOMPARE(item->rect(), itemRect);
    QCOMPARE(item->rotation(), -angle);
    QCOMPARE(item->transformOriginPoint(), m->transformOriginPoint());
    // Room of 50 around the ellipse and its pen, whether or not selected.
    QCOMPARE(item->boundingRect(), grown(item->QGraphicsEllipseItem::boundingRect(), 50));

    const Render render(scene, QRectF(-150, -150, 500, 500));
    const QPointF centre = item->mapToScene(itemRect.center());
    QVERIFY(render.hasColourNear(centre, Qt::yellow, 0));
    // The right end of the main axis, on the outline, turned with the item.
    QVERIFY(render.hasColourNear(item->mapToScene(QPointF(itemRect.right(), itemRect.center().y())),
                                 Qt::blue));
    QVERIFY(!render.inked(item->mapToScene(itemRect.topLeft())));

    // A later angle turns the item and leaves the rectangle.
    m->setAngle(45);
    QCOMPARE(item->rotation(), -45.0);
    QCOMPARE(item->rect(), itemRect);
    m->setRect(QRectF(500, 500, 40, 40));
    QCOMPARE(item->rect(), QRectF(500, 500, 40, 40));
    QVERIFY(!scene.items(grown(itemRect, 10), Qt::IntersectsItemBoundingRect).contains(item));
}

void tst_ShapesEllipses::brushSwitch_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("ellipse") << QStringLiteral("ellipse");
    QTest::newRow("ellipse3p") << QStringLiteral("ellipse3p");
}

void tst_ShapesEllipses::brushSwitch()
{
    QFETCH(QString, kind);
    QSharedPointer<ZMeasurementEllipse> m;
    std::unique_ptr<ZGIEllipse> item(makeItem(kind, {QRectF(0, 0, 50, 50), 0.0, QPointF()}, &m));
    m->setBrush(QColor(Qt::red));
    QCOMPARE(item->brush(), QBrush(Qt::red));
    QVERIFY(item->isBrushChangeEnabled());

    item->setBrushChangeEnabled(false);
    QCOMPARE(item->brush().style(), Qt::NoBrush);
    m->setBrush(QColor(Qt::green));
    QCOMPARE(item->brush().style(), Qt::NoBrush);
    // Switching on again waits for the next brush of the measurement.
    item->setBrushChangeEnabled(true);
    QCOMPARE(item->brush().style(), Qt::NoBrush);
    m->setBrush(QColor(Qt::blue));
    QCOMPARE(item->brush(), QBrush(Qt::blue));
    // The same value again changes nothing.
    item->setBrushChangeEnabled(true);
    QCOMPARE(item->brush(), QBrush(Qt::blue));
}

// A circle by two points is an ellipse measurement: the ellipse item shows it.
void tst_ShapesEllipses::circleByTwoPoints()
{
    auto m = QSharedPointer<ZMeasurementCircle2p>::create();
    m->setPoints(QPointF(0, 0), QPointF(100, 0));
    QGraphicsScene scene;
    auto *item = new ZGIEllipse(m);
    scene.addItem(item);
    QCOMPARE(item->rect(), QRectF(0, -50, 100, 100));
    m->setP2(QPointF(0, 60));
    QCOMPARE(item->rect(), QRectF(-30, 0, 60, 60));
    QCOMPARE(item->boundingRect(), grown(item->QGraphicsEllipseItem::boundingRect(), 50));
}

ZS_TEST_MAIN(tst_ShapesEllipses)
#include "tst_shapes_ellipses.moc"
