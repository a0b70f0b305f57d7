/*
 * Checks that the micrometer and group items follow their measurements. The tests change a
 * measurement through its setters and read the effect from the item's path and bounds, the scene's
 * index, its changed signal and rendered pixels. The expected micrometer path is built from the
 * measurement's own edges, so it is the agreement of the two that is tested and not where the
 * ticks belong. The last test sends mouse events through a real view and reads the undo stack of
 * the application object, which the test functions share and which is therefore reset before each
 * one.
 */
#include "ZTestApplication.h"
#include "ItemTestSupport.h"

#include <ZGIGroup.h>
#include <ZGIMicrometer.h>
#include <ZGIPolygon.h>
#include <ZGIRect.h>

#include <ZMeasurementGroup.h>
#include <ZMeasurementMicrometer.h>
#include <ZMeasurementPoint.h>
#include <ZMeasurementPolygon.h>
#include <ZMeasurementRect.h>

#include <QtGui/QUndoStack>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsView>

using itemtest::grown;

namespace {

// Differs from the black of a default pen, so a matching pixel shows that the measurement's pen
// was used.
const QColor penColour(200, 0, 0);

QSharedPointer<ZMeasurementMicrometer> scale(const QLineF &line, double notchSize = 20)
{
    auto m = QSharedPointer<ZMeasurementMicrometer>::create();
    m->setPen(QPen(penColour, 2));
    m->setNotchSize(notchSize);
    m->setLine(line);
    return m;
}

// Path equality compares the elements in sequence, so an item that adds the same ticks in another
// order, or joins them without a moveTo, does not match.
QPainterPath expectedScale(const ZMeasurementMicrometer &m)
{
    QPainterPath p;
    p.moveTo(m.line().p1());
    p.lineTo(m.line().p2());
    for (const ZMeasurementMicrometer::Edge &e : m.edges()) {
        p.moveTo(e.line.p1());
        p.lineTo(e.line.p2());
    }
    return p;
}

} // namespace

class tst_FramesMicrometerGroup : public QObject
{
    Q_OBJECT

private slots:
    void init() { ZTestApplication::instance()->reset(); }
    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    void micrometer_data();
    void micrometer();
    void micrometerFollowsTheMeasurement();
    void groupRepaintsOnEveryGeometryChange();
    void groupBoundsCoverEveryMember_data();
    void groupBoundsCoverEveryMember();
    void groupDragMovesEveryMemberInOneStep();
};

// Scale line in; the path (the line, then every tick in order), bounds and
// pixels out.
void tst_FramesMicrometerGroup::micrometer_data()
{
    QTest::addColumn<QLineF>("line");
    QTest::addColumn<bool>("selected");

    QTest::newRow("horizontal") << QLineF(0, 0, 200, 0) << false;
    QTest::newRow("horizontal selected") << QLineF(0, 0, 200, 0) << true;
    // Runs 200 to the left and 150 up, a length of 250, so it fails code that takes p1 for the
    // left or upper end.
    QTest::newRow("diagonal backwards") << QLineF(220, 180, 20, 30) << false;
}

void tst_FramesMicrometerGroup::micrometer()
{
    QFETCH(QLineF, line);
    QFETCH(bool, selected);

    const auto m = scale(line);
    // Selected before the item exists, so the item has to take the state over when it is built.
    m->setSelected(selected);
    QGraphicsScene scene;
    auto item = new ZGIMicrometer(m);
    scene.addItem(item);

    QCOMPARE(item->path(), expectedScale(*m));
    QCOMPARE(itemtest::subpathCount(item->path()), 1 + int(m->edges().size()));
    // A room of 10 around the stroked path, whether selected or not.
    const QRectF b = item->boundingRect();
    // The bounds are held from both sides: the extra 1 is half the pen width of 2, and the next
    // line allows 2 more. For a path edge at x = 0 the left bound has to lie between -11 and -13.
    QVERIFY(itemtest::covers(b, grown(item->path().boundingRect(), 10 + 1)));
    QVERIFY(itemtest::covers(grown(item->path().boundingRect(), 10 + 3), b));

    itemtest::Render render(scene, QRectF(-50, -50, 350, 300));
    // A quarter of the way along is (50, 0) on the horizontal line and (170, 142.5) on the
    // diagonal.
    QVERIFY(render.near(line.pointAt(0.25), penColour));
    const QList<ZMeasurementMicrometer::Edge> edges = m->edges();
    QVERIFY(render.near(edges.first().line.p1(), penColour));
    QVERIFY(render.near(edges.last().line.p2(), penColour));
    // Between two ticks, beside the line, nothing is drawn.
    const QLineF tick = edges.at(1).line;
    // Starts halfway between the p2 ends of the second and third edges, and the check goes a fifth
    // of a tick further from p1 towards p2, past both tick ends. This needs at least three edges.
    const QPointF beside = (edges.at(1).line.p2() + edges.at(2).line.p2()) / 2;
    QVERIFY(!render.inked(beside + (tick.p2() - tick.p1()) * 0.2));
}

// A line or notch-size change rebuilds the path from the edges the measurement
// returns after it; a pen change only sets the pen.
void tst_FramesMicrometerGroup::micrometerFollowsTheMeasurement()
{
    const auto m = scale(QLineF(0, 0, 200, 0));
    QGraphicsScene scene;
    auto item = new ZGIMicrometer(m);
    scene.addItem(item);

    m->setNotchSize(60);
    QCOMPARE(item->path(), expectedScale(*m));
    // The notch size is the full length of a tick: 60 gives 30 on either side of the line at y =
    // 0, hence -30 to 30.
    QVERIFY(itemtest::covers(item->boundingRect(), QRectF(0, -30, 200, 60)));

    m->setLine(QLineF(500, 500, 500, 700));
    QCOMPARE(item->path(), expectedScale(*m));
    // (100, 0) is the middle of the old line and (500, 600) that of the new one, so both the
    // removal from the index and the new entry are checked.
    QVERIFY(!scene.items(QPointF(100, 0)).contains(item));
    QVERIFY(scene.items(QPointF(500, 600)).contains(item));

    // A copy taken before the pen change, to show that the change leaves the path alone.
    const QPainterPath path = item->path();
    m->setPen(QPen(Qt::blue, 30));
    QCOMPARE(item->pen(), QPen(Qt::blue, 30));
    QCOMPARE(item->path(), path);
    // Half the pen width of 30 is 15, more than the fixed room of 10, so bounds that ignored the
    // pen would be too small.
    QVERIFY(itemtest::covers(item->boundingRect(), grown(path.boundingRect(), 15)));
    // The middle tick ends at x = 500 - 30 = 470 and its cap reaches 15 further, to 455. The pixel
    // tested at 457 is therefore 2 inside the ink.
    itemtest::Render render(scene, QRectF(400, 400, 200, 400));
    // On the square cap of the middle tick, beyond the path's own room of 10.
    QVERIFY(render.near(QPointF(500 - 30 - 13, 600), QColor(Qt::blue)));
}

// The group repaints on every geometry change, even when its bounds stay.
void tst_FramesMicrometerGroup::groupRepaintsOnEveryGeometryChange()
{
    auto group = QSharedPointer<ZMeasurementGroup>::create();
    auto a = QSharedPointer<ZMeasurementRect>::create();
    a->setRect(QRectF(0, 0, 100, 100));
    auto b = QSharedPointer<ZMeasurementRect>::create();
    b->setRect(QRectF(20, 20, 10, 10));
    group->addMember(a);
    group->addMember(b);

    QGraphicsScene scene;
    auto item = new ZGIGroup(group);
    scene.addItem(item);
    // The group keeps a room of 20 on each side, here from -20 to 120 both ways.
    QCOMPARE(item->boundingRect(), grown(QRectF(0, 0, 100, 100), 20));
    // Delivers the updates caused by adding the item, so that the spy created next sees just those
    // of the move.
    QCoreApplication::processEvents();

    QSignalSpy changed(&scene, &QGraphicsScene::changed);
    // Moves the inner member: the group's extent stays the same.
    b->setRect(QRectF(40, 40, 10, 10));
    QCOMPARE(item->boundingRect(), grown(QRectF(0, 0, 100, 100), 20));
    // The scene collects changes and emits the signal from the event loop, so the test has to wait
    // for it.
    QTRY_VERIFY(!changed.isEmpty());
    // One reported rectangle has to cover the whole extent; several that cover it together do not
    // count.
    bool covered = false;
    for (const QList<QVariant> &args : std::as_const(changed))
        for (const QRectF &r : args.at(0).value<QList<QRectF>>())
            covered = covered || itemtest::covers(r, QRectF(0, 0, 100, 100));
    QVERIFY(covered);
}

// Members whose rectangle has no size (points) count in the group's bounds,
// alone, among others and after a move: the group is hit and repainted over
// every member.
void tst_FramesMicrometerGroup::groupBoundsCoverEveryMember_data()
{
    QTest::addColumn<QList<QPointF>>("points");
    QTest::addColumn<QRectF>("rect");
    // QRectF::united() passes over a rectangle whose width and height are both 0, so bounds united
    // that way would miss the points. The empty rectangle in the second column means that the
    // group gets no rectangle member.
    QTest::newRow("two points") << QList<QPointF>{{10, 10}, {200, 120}} << QRectF();
    // At the origin a point's rectangle even equals a default QRectF, so its value cannot be told
    // from bounds not yet set.
    QTest::newRow("three points, one at the origin") << QList<QPointF>{{0, 0}, {150, 40}, {60, 300}} << QRectF();
    // The members span 0 to 400 by 0 to 100, so with the room of 20 the bounds have to reach from
    // -20 to 420 and from -20 to 120.
    QTest::newRow("point beside a rectangle") << QList<QPointF>{{400, 20}} << QRectF(0, 0, 100, 100);
    QTest::newRow("rectangle between points") << QList<QPointF>{{-80, -60}, {300, 250}} << QRectF(0, 0, 100, 100);
}

void tst_FramesMicrometerGroup::groupBoundsCoverEveryMember()
{
    QFETCH(QList<QPointF>, points);
    QFETCH(QRectF, rect);

    auto group = QSharedPointer<ZMeasurementGroup>::create();
    QList<QSharedPointer<ZMeasurementPoint>> members;
    for (const QPointF &p : points) {
        auto point = QSharedPointer<ZMeasurementPoint>::create();
        point->setPoint(p);
        group->addMember(point);
        members.append(point);
    }
    if (!rect.isNull()) {
        auto r = QSharedPointer<ZMeasurementRect>::create();
        r->setRect(rect);
        group->addMember(r);
    }

    QGraphicsScene scene;
    // Large enough for the move below in each row; the leftmost point ends at -80 - 300 = -380.
    scene.setSceneRect(-500, -500, 1500, 1500);
    auto item = new ZGIGroup(group);
    item->setFlag(QGraphicsItem::ItemIsSelectable);
    scene.addItem(item);
    // Reads the points afresh at each call, so the same check serves before and after the move.
    auto covered = [&] {
        for (const QSharedPointer<ZMeasurementPoint> &p : std::as_const(members)) {
            const QPointF at = p->point();
            // A point grown by 20 is a square of 40 around it, so a point on the very edge of the
            // bounds fails.
            if (!itemtest::covers(item->boundingRect(), grown(QRectF(at, at), 20)))
                return false;
            // Asks by bounding rectangle, so the item's shape plays no part in the result.
            if (!scene.items(at, Qt::IntersectsItemBoundingRect).contains(item))
                return false;
        }
        return rect.isNull() || itemtest::covers(item->boundingRect(), grown(rect, 20));
    };
    QVERIFY(covered());

    // One point moves out; the group reaches it and repaints over it.
    QCoreApplication::processEvents();
    QSignalSpy changed(&scene, &QGraphicsScene::changed);
    const QPointF far = points.first() + QPointF(-300, 400);
    members.first()->setPoint(far);
    QVERIFY(covered());
    QTRY_VERIFY(!changed.isEmpty());
    bool repainted = false;
    for (const QList<QVariant> &args : std::as_const(changed))
        for (const QRectF &r : args.at(0).value<QList<QRectF>>())
            repainted = repainted || r.contains(far);
    QVERIFY(repainted);
}

// A drag of the group through a view moves every member by the drag's
// distance, as one undo step; undo puts them all back.
void tst_FramesMicrometerGroup::groupDragMovesEveryMemberInOneStep()
{
    auto group = QSharedPointer<ZMeasurementGroup>::create();
    auto rect = QSharedPointer<ZMeasurementRect>::create();
    rect->setRect(QRectF(50, 50, 100, 60));
    auto poly = QSharedPointer<ZMeasurementPolygon>::create();
    poly->setPolygon(QPolygonF({{200, 50}, {300, 50}, {250, 150}}));
    group->addMember(rect);
    group->addMember(poly);

    QGraphicsScene scene(0, 0, 600, 400);
    auto rectItem = new ZGIRect(rect);
    auto polyItem = new ZGIPolygon(poly);
    auto groupItem = new ZGIGroup(group);
    scene.addItem(rectItem);
    scene.addItem(polyItem);
    scene.addItem(groupItem);
    groupItem->setFlags(QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable);
    // Above the member items, so that the group gets the press where they overlap.
    groupItem->setZValue(1);
    group->setSelected(true);
    QVERIFY(groupItem->isSelected());

    QGraphicsView view(&scene);
    view.setSceneRect(scene.sceneRect());
    // Larger than the scene of 600 by 400, so the view has no need to scroll and one pixel stays
    // one scene unit.
    view.resize(700, 500);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    ZTestApplication *app = ZTestApplication::instance();
    // Comes after the setup and before the press, so that the count of undo steps below belongs to
    // the drag alone.
    app->reset();
    QUndoStack *stack = app->stack();

    // In the gap between the members: the rectangle ends at x = 150 and the polygon starts at 200,
    // so the press relies on the group's own area.
    const QPoint start = view.mapFromScene(QPointF(175, 100));
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, start);
    for (int i = 1; i <= 5; ++i)
        QTest::mouseMove(view.viewport(), start + QPoint(6 * i, 4 * i));
    // The last move already went to 5 * 6 = 30 and 5 * 4 = 20, so the release adds no distance.
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, start + QPoint(30, 20));

    // Confirms that pixels and scene units agree, since the expected values below are in scene
    // units.
    const QPointF moved = view.mapToScene(start + QPoint(30, 20)) - view.mapToScene(start);
    QCOMPARE(moved, QPointF(30, 20));
    QCOMPARE(rect->rect(), QRectF(80, 70, 100, 60));
    QCOMPARE(poly->polygon(), QPolygonF({{230, 70}, {330, 70}, {280, 170}}));
    QCOMPARE(rectItem->rect(), QRectF(80, 70, 100, 60));
    QCOMPARE(polyItem->polygon(), poly->polygon());
    // The five moves have to end up as a single step.
    QCOMPARE(stack->count(), 1);
    // The group item itself never moves: it follows its measurement.
    QCOMPARE(groupItem->pos(), QPointF());
    // The moved members span 80 to 330 by 70 to 170; the top of 50 includes the group's room of 20
    // above them.
    QVERIFY(itemtest::covers(groupItem->boundingRect(), QRectF(80, 50, 250, 120)));

    stack->undo();
    QCOMPARE(rect->rect(), QRectF(50, 50, 100, 60));
    QCOMPARE(poly->polygon(), QPolygonF({{200, 50}, {300, 50}, {250, 150}}));
    QCOMPARE(polyItem->polygon(), poly->polygon());
    stack->redo();
    QCOMPARE(rect->rect(), QRectF(80, 70, 100, 60));
}

ZS_TEST_MAIN(tst_FramesMicrometerGroup)
#include "tst_frames_micrometer_group.moc"
