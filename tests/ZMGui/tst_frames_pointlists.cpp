/*
 * Builds items for polylines, notched polylines and polygons from measurements with known points,
 * then checks their geometry, bounds, hit tests and rendered pixels. Two small factories choose
 * the measurement and the matching item class, so one test body serves the plain and the notched
 * kind. Each test puts the item in a local scene, which then owns it, and either inspects it once
 * or changes the measurement and looks at the item again. The data functions feed rows to the
 * tests of the same name, and their columns must match the types that QFETCH asks for.
 */
#include "ZTestApplication.h"
#include "ItemTestSupport.h"

#include <ZGIPolygon.h>
#include <ZGIPolyline.h>
#include <ZGIPolylineWithNotches.h>

#include <ZMGeometryUtils.h>
#include <ZMTransformCommand.h>
#include <ZMeasurementPolyLineWithNotches.h>
#include <ZMeasurementPolygon.h>

#include <QtCore/QtMath>
#include <QtTest/QTest>
#include <QtWidgets/QGraphicsScene>

using itemtest::grown;
using itemtest::subpathCount;

namespace {

const QColor penColour(200, 0, 0);
const QColor fillColour(0, 160, 0);

// Begin and end get different notches, so an item that swapped its ends would fail the path
// comparison in polylines(). That test repeats the size 20 and both notch kinds as literals, so
// change them together.
QSharedPointer<ZMeasurementPolyLine> polyline(bool notched, const QPolygonF &points, double penWidth = 6)
{
    QSharedPointer<ZMeasurementPolyLine> m;
    if (notched) {
        auto n = QSharedPointer<ZMeasurementPolyLineWithNotches>::create();
        n->setNotchSize(20);
        n->setBeginNotch(ZM::Arrow);
        n->setEndNotch(ZM::Tick);
        m = n;
    } else {
        m = QSharedPointer<ZMeasurementPolyLine>::create();
    }
    m->setPen(QPen(penColour, penWidth));
    m->setBrush(QBrush(fillColour));
    m->setPolyline(points);
    return m;
}

// Chooses by the measurement's runtime type, since the notched class is also a
// ZMeasurementPolyLine. The returned item has no owner until the caller adds it to a scene.
QGraphicsPathItem *polylineItem(const QSharedPointer<ZMeasurementPolyLine> &m)
{
    if (auto n = m.dynamicCast<ZMeasurementPolyLineWithNotches>())
        return new ZGIPolylineWithNotches(n);
    return new ZGIPolyline(m);
}

QSharedPointer<ZMeasurementPolygon> polygon(const QPolygonF &points)
{
    auto m = QSharedPointer<ZMeasurementPolygon>::create();
    m->setPen(QPen(penColour, 10));
    m->setBrush(QBrush(fillColour));
    m->setPolygon(points);
    return m;
}

// A five-pointed star drawn in one stroke: its centre is enclosed twice.
QPolygonF pentagram(const QPointF &c, double r)
{
    QPolygonF star;
    for (int i = 0; i < 5; ++i) {
        // Steps of 144 degrees are two fifths of a turn, so each edge skips one tip: -90, 54, 198,
        // 342 and 486 degrees. With y pointing down, the first tip is at the top, for example
        // (150, 50) for centre (150, 150) and radius 100.
        const double a = qDegreesToRadians(-90.0 + i * 144.0);
        star << c + QPointF(r * std::cos(a), r * std::sin(a));
    }
    return star;
}

} // namespace

class tst_FramesPointLists : public QObject
{
    Q_OBJECT

private slots:
    void init() { ZTestApplication::instance()->reset(); }
    // Test slots run without an event loop of their own, so objects released with deleteLater()
    // would otherwise stay alive into the next row.
    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    void polylines_data();
    void polylines();
    void polylinesFollowTheMeasurement_data();
    void polylinesFollowTheMeasurement();
    void polygonHits_data();
    void polygonHits();
    void polygonFollowsTheMeasurement();
};

// Points in; segments, notches, end lines, bounds and pixels out.
void tst_FramesPointLists::polylines_data()
{
    QTest::addColumn<bool>("notched");
    QTest::addColumn<QPolygonF>("points");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<double>("penWidth");

    // One horizontal, one vertical and one slanted segment, so the normals computed in polylines()
    // are tried in several directions.
    const QPolygonF four({{10, 10}, {110, 10}, {110, 90}, {200, 150}});
    for (bool notched : {false, true}) {
        const char *kind = notched ? "notched" : "plain";
        QTest::addRow("%s one point", kind) << notched << QPolygonF({{50, 50}}) << false << 6.0;
        QTest::addRow("%s two points", kind) << notched << QPolygonF({{10, 40}, {150, 40}}) << false << 6.0;
        QTest::addRow("%s four points", kind) << notched << four << false << 6.0;
        QTest::addRow("%s four points selected", kind) << notched << four << true << 6.0;
        // Half of 70 is 35, which exceeds the margin of 20 that the thin-pen rows expect around
        // the points.
        QTest::addRow("%s wide pen", kind) << notched << four << false << 70.0;
    }
}

void tst_FramesPointLists::polylines()
{
    QFETCH(bool, notched);
    QFETCH(QPolygonF, points);
    QFETCH(bool, selected);
    QFETCH(double, penWidth);

    const auto m = polyline(notched, points, penWidth);
    // Selected before the item exists, so the item has to read the state from the measurement
    // instead of reacting to a change.
    m->setSelected(selected);
    QGraphicsScene scene;
    QGraphicsPathItem *item = polylineItem(m);
    scene.addItem(item);
    auto *base = dynamic_cast<IZGItemBase *>(item);
    QVERIFY(base);

    const qsizetype n = points.size();
    // Every segment is a subpath of its own.
    const QList<QPolygonF> parts = item->path().toSubpathPolygons();
    // A single point gives no segment, and qMax keeps an empty list from asking for -1 parts.
    QCOMPARE(parts.size(), qMax<qsizetype>(0, n - 1));
    for (qsizetype i = 0; i + 1 < n; ++i)
        QCOMPARE(parts.at(i), QPolygonF({points.at(i), points.at(i + 1)}));

    if (notched && n > 1) {
        // Both lines run outwards, from the inner neighbour to the end point, so p2 is where the
        // notch sits. For the four points, begin goes from (110, 10) to (10, 10); with two points
        // the lines are one segment in opposite directions.
        const QLineF begin(points.at(1), points.at(0));
        const QLineF end(points.at(n - 2), points.at(n - 1));
        QCOMPARE(base->endLines(), (QList<QLineF>{begin, end}));
        // Painter paths compare element by element, so the begin notch has to be added before the
        // end notch.
        QPainterPath expected = ZMGeometryUtils::getNotch(begin, ZM::Arrow, 20, item->path());
        expected.addPath(ZMGeometryUtils::getNotch(end, ZM::Tick, 20, item->path()));
        QCOMPARE(base->notchPath(), expected);
    } else {
        QVERIFY(base->endLines().isEmpty());
        QVERIFY(base->notchPath().isEmpty());
    }
    // The polyline keeps the measurement's brush; the notched one has none.
    QCOMPARE(item->brush(), notched ? QBrush() : QBrush(fillColour));

    // A selected item needs 48 more on each side. The four points span (10, 10) to (200, 150); the
    // bounds are then (-10, -10) to (220, 170) unselected and (-58, -58) to (268, 218) selected.
    const double h = selected ? 48 : 0;
    if (penWidth < 10) {
        QCOMPARE(item->boundingRect(), grown(points.boundingRect(), 20 + h));
    } else {
        // A pen wider than the room still lies inside the bounds.
        QVERIFY(itemtest::covers(item->boundingRect(), grown(points.boundingRect(), penWidth / 2 + h)));
    }

    itemtest::Render render(scene, QRectF(-100, -100, 400, 400));
    // Beside the middle of every segment, on the pen but off the centre line
    // that a selected item shows.
    for (qsizetype i = 0; i + 1 < n; ++i) {
        const QLineF segment(points.at(i), points.at(i + 1));
        // A unit normal lets the offsets below be given in scene units. On the first of the four
        // segments it is (0, -1), so the probe is (60, 8.2), inside the half width 3 of the thin
        // pen.
        const QLineF normal = segment.normalVector().unitVector();
        QVERIFY(render.near(segment.pointAt(0.5) + (normal.p2() - normal.p1()) * 1.8, penColour));
        // Near the outer edge of a wide pen: the device cache keeps only what
        // lies inside the bounds.
        if (penWidth >= 10)
            QVERIFY(render.near(segment.pointAt(0.5) + (normal.p2() - normal.p1()) * (penWidth / 2 - 2),
                                penColour));
    }
    if (n == 1)
        QVERIFY(!render.inkedIn(grown(QRectF(points.at(0), QSizeF()), 5)));
    // The wide pen is left out because its stroke alone would cover the probe, 4.2 beside the
    // line. A pen of 6 reaches 3, so colour there must come from the notch. For the four points
    // the probe is (25, 5.8).
    if (notched && n > 1 && penWidth < 10) {
        // Beside the first segment, inside the arrow head at the first point.
        const QLineF begin(points.at(1), points.at(0));
        const QLineF unit = begin.unitVector();
        const QPointF dir = unit.p2() - unit.p1();
        const QPointF normal(-dir.y(), dir.x());
        QVERIFY(render.near(points.at(0) - dir * 15 + normal * 4.2, penColour));
    }
}

void tst_FramesPointLists::polylinesFollowTheMeasurement_data()
{
    QTest::addColumn<bool>("notched");
    QTest::newRow("plain") << false;
    QTest::newRow("notched") << true;
}

// Point moves, transforms, notch, pen and brush changes reach the item; the
// scene finds it at its new place only.
void tst_FramesPointLists::polylinesFollowTheMeasurement()
{
    QFETCH(bool, notched);
    const auto m = polyline(notched, QPolygonF({{0, 0}, {100, 0}, {100, 100}}));
    QGraphicsScene scene;
    QGraphicsPathItem *item = polylineItem(m);
    scene.addItem(item);
    auto *base = dynamic_cast<IZGItemBase *>(item);

    m->setPointAt(2, QPointF(400, 400));
    QCOMPARE(item->path().toSubpathPolygons().last(), QPolygonF({{100, 0}, {400, 400}}));
    // At y = 390 the new segment is at x = 392.5, so the probe is about 2 units from it and far
    // outside the old bounds. The scene finds the item there if it announced its geometry change.
    QVERIFY(scene.items(QPointF(390, 390)).contains(item));

    ZMTransformCommand move(m, QTransform::fromTranslate(1000, 0));
    // The command is run directly, without an undo stack, and changes the measurement; the item
    // has to follow from that.
    move.redo();
    QCOMPARE(item->path().toSubpathPolygons().first(), QPolygonF({{1000, 0}, {1100, 0}}));
    QVERIFY(!scene.items(QPointF(50, 0)).contains(item));
    QVERIFY(scene.items(QPointF(1050, 0)).contains(item));

    // The cast is null for the plain row, which skips the notch checks.
    if (auto n = m.dynamicCast<ZMeasurementPolyLineWithNotches>()) {
        const QPainterPath chain = item->path();
        const QPainterPath notches = base->notchPath();
        n->setNotchSize(30);
        // The notches live in a path of their own, so resizing them from 20 to 30 must leave the
        // segments alone.
        QCOMPARE(item->path(), chain);
        QVERIFY(base->notchPath() != notches);
        QVERIFY(itemtest::covers(item->boundingRect(), base->notchPath().boundingRect()));
        n->setBeginNotch(ZM::NoNotch);
        n->setEndNotch(ZM::NoNotch);
        QVERIFY(base->notchPath().isEmpty());
    }

    const QPainterPath path = item->path();
    m->setPen(QPen(Qt::blue, 3));
    QCOMPARE(item->pen(), QPen(Qt::blue, 3));
    QCOMPARE(item->path(), path);
    // A later brush change must leave the item's brush as it was: the fill colour for the plain
    // item, none for the notched one.
    const QBrush brush = item->brush();
    m->setBrush(QBrush(Qt::yellow));
    QCOMPARE(item->brush(), brush);
}

// Clicks inside the area hit; the pen's stroke outside it does not; a star's
// centre, filled on screen, hits as well.
void tst_FramesPointLists::polygonHits_data()
{
    QTest::addColumn<QPolygonF>("points");
    QTest::addColumn<QPointF>("probe");
    QTest::addColumn<bool>("hit");
    QTest::addColumn<bool>("filled");

    const QPolygonF square({{100, 100}, {200, 100}, {200, 200}, {100, 200}});
    QTest::newRow("square inside") << square << QPointF(150, 150) << true << true;
    // The pen is 10 wide, so the left edge's stroke spans x = 95 to 105. At 102 the probe is
    // within the area and hits but shows the pen's colour, hence filled is false; at 97 it is on
    // the stroke yet outside the area.
    QTest::newRow("square, on the inner half of the stroke") << square << QPointF(102, 150) << true << false;
    QTest::newRow("square, on the outer half of the stroke") << square << QPointF(97, 150) << false << false;
    QTest::newRow("square outside") << square << QPointF(250, 150) << false << false;
    const QPolygonF star = pentagram(QPointF(150, 150), 100);
    QTest::newRow("star centre") << star << QPointF(150, 150) << true << true;
    QTest::newRow("star point") << star << QPointF(150, 70) << true << true;
    // This is 90 below the centre, within the tips' radius of 100 but outside the outline, so a
    // hit test by circle would fail here.
    QTest::newRow("star, between two points") << star << QPointF(150, 240) << false << false;
}

void tst_FramesPointLists::polygonHits()
{
    QFETCH(QPolygonF, points);
    QFETCH(QPointF, probe);
    QFETCH(bool, hit);
    QFETCH(bool, filled);

    const auto m = polygon(points);
    QGraphicsScene scene;
    auto item = new ZGIPolygon(m);
    scene.addItem(item);

    // The star's outline winds twice round its centre. An odd-even rule would count that as
    // outside and leave a hole.
    QCOMPARE(item->fillRule(), Qt::WindingFill);
    QCOMPARE(item->contains(probe), hit);
    // The same probe serves as item and as scene coordinate, which holds while the item stays
    // unmoved at the origin.
    QCOMPARE(scene.items(probe).contains(item), hit);

    itemtest::Render render(scene, QRectF(0, 0, 300, 300));
    QCOMPARE(render.near(probe, fillColour), filled);
    // The polygon is closed: the edge from the last point to the first is drawn.
    QVERIFY(render.near(QLineF(points.last(), points.first()).pointAt(0.5), penColour));
    QVERIFY(itemtest::covers(item->boundingRect(), grown(points.boundingRect(), 5)));
}

// After a change of the polygon the hit test uses the new area.
void tst_FramesPointLists::polygonFollowsTheMeasurement()
{
    const auto m = polygon(QPolygonF({{0, 0}, {100, 0}, {100, 100}, {0, 100}}));
    QGraphicsScene scene;
    auto item = new ZGIPolygon(m);
    scene.addItem(item);
    QVERIFY(item->contains(QPointF(50, 50)));

    m->setPolygon(QPolygonF({{500, 500}, {700, 500}, {600, 700}}));
    QCOMPARE(item->polygon(), m->polygon());
    QVERIFY(!item->contains(QPointF(50, 50)));
    QVERIFY(!scene.items(QPointF(50, 50)).contains(item));
    QVERIFY(scene.items(QPointF(600, 550)).contains(item));

    ZMTransformCommand move(m, QTransform::fromTranslate(0, 100));
    move.redo();
    // Moving down by 100 takes the top edge from y = 500 to 600, so (600, 520) falls outside. The
    // next probe, at 620, is inside before and after.
    QVERIFY(!item->contains(QPointF(600, 520)));
    QVERIFY(item->contains(QPointF(600, 620)));

    m->setPen(QPen(Qt::blue, 80));
    QCOMPARE(item->pen(), QPen(Qt::blue, 80));
    // Half of the 80 wide pen is 40. The top edge's stroke therefore starts at y = 560, and the
    // pixel probe at 564 is just inside it.
    QVERIFY(itemtest::covers(item->boundingRect(), grown(m->polygon().boundingRect(), 40)));
    itemtest::Render render(scene, QRectF(400, 500, 400, 400));
    // Beside the top edge, far out on the wide pen.
    QVERIFY(render.near(QPointF(600, 600 - 36), QColor(Qt::blue)));
    m->setBrush(QBrush(Qt::yellow));
    QCOMPARE(item->brush(), QBrush(Qt::yellow));
}

ZS_TEST_MAIN(tst_FramesPointLists)
#include "tst_frames_pointlists.moc"
