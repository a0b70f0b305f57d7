/*
 * Checks how a ZGIArc turns a ZMeasurementArc into a path, a rotation, bounds and a drawing.
 * makeArc() builds the measurement, an item is set on it in a local scene, and the tests compare
 * the two or change the measurement through its setters and look at the item again. No test tells
 * the item about a change, so it has to follow the measurement by itself.
 */
#include "ZTestApplication.h"
#include "ItemTestSupport.h"

#include <ZGIArc.h>

#include <ZMeasurementArc.h>

#include <QtTest/QTest>
#include <QtWidgets/QGraphicsScene>

using namespace itemtest;

namespace {

// Start and span are in degrees, counted counterclockwise from three o'clock. Flat caps keep the
// stroke from running on past the arc's two ends.
QSharedPointer<ZMeasurementArc> makeArc(const QRectF &rect, double start, double span, double angle,
                                        double penWidth)
{
    auto m = QSharedPointer<ZMeasurementArc>::create();
    m->setCore({rect, angle, rect.normalized().center()});
    m->setStartAngle(start);
    m->setSpanAngle(span);
    m->setPen(QPen(Qt::darkGreen, penWidth, Qt::SolidLine, Qt::FlatCap));
    return m;
}

} // namespace

class tst_ShapesArc : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    void arc_data();
    void arc();
    void selectionOnlyGrowsBounds();
    void followsGeometryAndPen();
};

// The expected end points are in item coordinates, before the item's rotation. On the square, 90
// degrees from (100, 50) lead up to (50, 0), and -90 lead down to (50, 100).
void tst_ShapesArc::arc_data()
{
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("span");
    QTest::addColumn<double>("angle");
    QTest::addColumn<double>("penWidth");
    QTest::addColumn<QPointF>("first");
    QTest::addColumn<QPointF>("last");

    const QRectF square(0, 0, 100, 100);
    QTest::newRow("quarter") << square << 0.0 << 90.0 << 0.0 << 2.0 << QPointF(100, 50) << QPointF(50, 0);
    QTest::newRow("clockwise quarter") << square << 0.0 << -90.0 << 0.0 << 2.0 << QPointF(100, 50)
                                       << QPointF(50, 100);
    QTest::newRow("full turn") << square << 0.0 << 360.0 << 0.0 << 2.0 << QPointF(100, 50) << QPointF(100, 50);
    QTest::newRow("drawn up and left") << QRectF(100, 100, -100, -100) << 90.0 << 90.0 << 0.0 << 2.0
                                       << QPointF(50, 0) << QPointF(0, 50);
    // Same end points as "quarter": the turn must go into the item's rotation and leave the path
    // alone.
    QTest::newRow("turned by 20") << square << 0.0 << 90.0 << 20.0 << 2.0 << QPointF(100, 50) << QPointF(50, 0);
    // Half the pen reaches 30 beyond the arc, past the base rule's 20.
    QTest::newRow("wide pen") << square << 0.0 << 90.0 << 0.0 << 60.0 << QPointF(100, 50) << QPointF(50, 0);
}

void tst_ShapesArc::arc()
{
    QFETCH(QRectF, rect);
    QFETCH(double, start);
    QFETCH(double, span);
    QFETCH(double, angle);
    QFETCH(double, penWidth);
    QFETCH(QPointF, first);
    QFETCH(QPointF, last);

    const auto m = makeArc(rect, start, span, angle, penWidth);
    QGraphicsScene scene;
    auto *item = new ZGIArc(m);
    scene.addItem(item);

    const QPainterPath path = item->path();
    QCOMPARE(QPointF(path.elementAt(0)), first);
    QCOMPARE(path.currentPosition(), last);
    if (qAbs(span) >= 360)
        QCOMPARE(path.boundingRect(), rect.normalized());
    // Qt turns items clockwise for positive values while the measurement counts the other way,
    // hence the minus sign: 20 becomes -20.
    QCOMPARE(item->rotation(), -angle);
    QCOMPARE(item->transformOriginPoint(), m->transformOriginPoint());
    QVERIFY(covers(item->boundingRect(), grown(m->boundingRect(), 20)));
    QVERIFY(covers(item->boundingRect(), grown(path.controlPointRect(), penWidth / 2)));

    const Render render(scene, QRectF(-100, -100, 300, 300));
    // The middle of the arc, where the scene shows it.
    const QPointF middle = item->mapToScene(path.pointAtPercent(0.5));
    QVERIFY(render.hasColourNear(middle, Qt::darkGreen));
    // Only the curve may be drawn, without a filled sector or lines to the centre. Even the 60
    // wide pen stays clear: radius 50 less 30 leaves 20.
    QVERIFY(!render.inked(item->mapToScene(rect.normalized().center())));
    if (penWidth > 40) {
        // The outer edge of the stroke at the arc's top is not cut off.
        QVERIFY(render.hasColourNear(QPointF(50, -26), Qt::darkGreen));
    }
}

// A selected arc looks the same as an unselected one; only its bounds grow.
void tst_ShapesArc::selectionOnlyGrowsBounds()
{
    const auto m = makeArc(QRectF(0, 0, 100, 100), 0, 90, 0, 6);
    QGraphicsScene scene;
    auto *item = new ZGIArc(m);
    scene.addItem(item);
    const QRectF unselected = item->boundingRect();
    // Both values have to be taken before the selection changes, as the item follows the
    // measurement at once.
    const QImage before = Render(scene, QRectF(-100, -100, 300, 300)).image();

    m->setSelected(true);
    QCOMPARE(item->boundingRect(), grown(unselected, 48));
    QCOMPARE(Render(scene, QRectF(-100, -100, 300, 300)).image(), before);
}

void tst_ShapesArc::followsGeometryAndPen()
{
    const auto m = makeArc(QRectF(0, 0, 100, 100), 0, 90, 0, 2);
    QGraphicsScene scene;
    auto *item = new ZGIArc(m);
    scene.addItem(item);
    // This corner is part of the bounds although the quarter arc runs only through x 50 to 100.
    // Asking now also gets the item indexed at its old place, so the queries after the move can
    // reveal a stale index.
    QVERIFY(scene.items(QRectF(0, 0, 10, 10), Qt::IntersectsItemBoundingRect).contains(item));

    m->setRect(QRectF(1000, 1000, 200, 100));
    // Three o'clock of the new rectangle: x = 1000 + 200, y = 1000 + 100 / 2.
    QCOMPARE(QPointF(item->path().elementAt(0)), QPointF(1200, 1050));
    QVERIFY(!scene.items(QRectF(0, 0, 10, 10), Qt::IntersectsItemBoundingRect).contains(item));
    QVERIFY(scene.items(QRectF(1100, 1000, 10, 10), Qt::IntersectsItemBoundingRect).contains(item));

    m->setSpanAngle(180);
    QCOMPARE(item->path().currentPosition(), QPointF(1000, 1050));
    m->setAngle(45);
    QCOMPARE(item->rotation(), -45.0);

    // A wider pen widens the bounds at once; the item's own pen, which gives
    // the hit area, follows at the next geometry change.
    const QRectF narrow = item->boundingRect();
    m->setPen(QPen(Qt::darkGreen, 100));
    QVERIFY(covers(item->boundingRect(), grown(item->path().controlPointRect(), 50)));
    QVERIFY(item->boundingRect() != narrow);
    // Pins the delay down: 2 is still the width from makeArc(), and 100 arrives only with the new
    // start angle.
    QCOMPARE(item->pen().widthF(), 2.0);
    m->setStartAngle(10);
    QCOMPARE(item->pen().widthF(), 100.0);
}

ZS_TEST_MAIN(tst_ShapesArc)
#include "tst_shapes_arc.moc"
