/*
 * Takes drawing items from an ordinary geometry to a degenerate one and checks what is left of
 * them. A data row carries a function that builds a measurement with its item and hands back a
 * second function that spoils the geometry. The one test body puts the item into a scene while it
 * is still ordinary, runs the second function, and then looks at bounds, shape, paths, the scene's
 * index and the rendered pixels. The order matters: an index entry can only go stale if the item
 * was indexed with good bounds first.
 */
#include "ZTestApplication.h"
#include "ItemTestSupport.h"

#include <ZGIGroup.h>
#include <ZGIMicrometer.h>
#include <ZGIPolygon.h>
#include <ZGIPolyline.h>
#include <ZGIPolylineWithNotches.h>
#include <ZGIRect.h>
#include <ZGIRectWithoutRotation.h>
#include <ZGIRectWithoutRotationWithArrow.h>

#include <ZMeasurementGroup.h>
#include <ZMeasurementLegendBase.h>
#include <ZMeasurementMicrometer.h>
#include <ZMeasurementPolyLineWithNotches.h>
#include <ZMeasurementPolygon.h>
#include <ZMeasurementRect.h>

#include <QtTest/QTest>
#include <QtWidgets/QGraphicsScene>

#include <functional>
#include <limits>

namespace {

// Comparisons such as less-than are false for NaN, so it slips through range checks and makes the
// result of a minimum or maximum depend on the argument order.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Builds an item on a measurement of ordinary geometry and returns a function
// that makes the geometry degenerate.
using Setup = std::function<QGraphicsItem *(std::function<void()> &degenerate)>;

Setup polyline(bool notched, const QPolygonF &points)
{
    // Captured by value, because the lambda runs in the test body, long after this function and
    // its arguments are gone.
    return [=](std::function<void()> &degenerate) -> QGraphicsItem * {
        if (notched) {
            auto m = QSharedPointer<ZMeasurementPolyLineWithNotches>::create();
            // Arrows at both ends give the item more to work out from the points than the line
            // alone.
            m->setBeginNotch(ZM::Arrow);
            m->setEndNotch(ZM::Arrow);
            m->setNotchSize(10);
            m->setPolyline(QPolygonF({{0, 0}, {100, 0}, {100, 100}}));
            // The closure shares ownership of the measurement, so it outlives the item when the
            // test deletes that.
            degenerate = [m, points] { m->setPolyline(points); };
            return new ZGIPolylineWithNotches(m);
        }
        auto m = QSharedPointer<ZMeasurementPolyLine>::create();
        m->setPolyline(QPolygonF({{0, 0}, {100, 0}, {100, 100}}));
        degenerate = [m, points] { m->setPolyline(points); };
        return new ZGIPolyline(m);
    };
}

Setup polygon(const QPolygonF &points)
{
    return [=](std::function<void()> &degenerate) -> QGraphicsItem * {
        auto m = QSharedPointer<ZMeasurementPolygon>::create();
        // With a fill, a row that expects an empty image covers the area as well as the outline.
        m->setBrush(QBrush(Qt::green));
        m->setPolygon(QPolygonF({{0, 0}, {100, 0}, {100, 100}}));
        degenerate = [m, points] { m->setPolygon(points); };
        return new ZGIPolygon(m);
    };
}

// M has to be the measurement type that the item's constructor takes, and needs setRect() and
// setAngle().
template <class Item, class M = ZMeasurementRect>
Setup rect(const QRectF &r, double angle = 0)
{
    return [=](std::function<void()> &degenerate) -> QGraphicsItem * {
        auto m = QSharedPointer<M>::create();
        m->setRect(QRectF(0, 0, 100, 50));
        degenerate = [m, r, angle] {
            m->setRect(r);
            m->setAngle(angle);
        };
        return new Item(m);
    };
}

Setup arrowLine(const QLineF &line)
{
    return [=](std::function<void()> &degenerate) -> QGraphicsItem * {
        auto m = QSharedPointer<ZMeasurementLegendBase>::create();
        m->setRect(QRectF(0, 0, 100, 50));
        auto item = new ZGIRectWithoutRotationWithArrow(m);
        item->setArrowLine(QLineF(100, 25, 300, 200));
        // The arrow line belongs to the item and not to the measurement, so the closure holds a
        // bare item pointer: it may run only while the item exists.
        degenerate = [item, line] { item->setArrowLine(line); };
        return item;
    };
}

Setup micrometer(const QLineF &line)
{
    return [=](std::function<void()> &degenerate) -> QGraphicsItem * {
        auto m = QSharedPointer<ZMeasurementMicrometer>::create();
        m->setLine(QLineF(0, 0, 200, 0));
        degenerate = [m, line] { m->setLine(line); };
        return new ZGIMicrometer(m);
    };
}

Setup emptiedGroup()
{
    return [](std::function<void()> &degenerate) -> QGraphicsItem * {
        auto g = QSharedPointer<ZMeasurementGroup>::create();
        auto r = QSharedPointer<ZMeasurementRect>::create();
        r->setRect(QRectF(0, 0, 100, 50));
        g->addMember(r);
        // The closure keeps the member alive as well, so removing it from the group does not
        // destroy it in the middle of the call.
        degenerate = [g, r] { g->removeMember(r); };
        return new ZGIGroup(g);
    };
}

} // namespace

// Lets the function type be stored in a test data column. The macro specialises a Qt template, so
// it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Setup)

class tst_FramesDegenerate : public QObject
{
    Q_OBJECT

private slots:
    // Objects passed to deleteLater() wait for an event loop; sending these events by hand
    // destroys them before the next row starts.
    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    void degenerateGeometry_data();
    void degenerateGeometry();
};

// Geometry that leaves nothing to draw (no points, coincident or collinear
// points, a zero or non-finite rectangle or line): the item draws nothing or
// a degenerate shape, keeps finite bounds and leaves no stale entry in the
// scene's index, both when built that way and after a change to it.
void tst_FramesDegenerate::degenerateGeometry_data()
{
    QTest::addColumn<Setup>("setup");
    // False does not demand ink, it only skips the check for an empty image.
    QTest::addColumn<bool>("drawsNothing");

    // Each point has at least one coordinate that is not finite, so nothing remains once such
    // points are left out.
    const QPolygonF nanPoints({{kNaN, 0}, {10, kNaN}, {kInf, kInf}});
    for (bool notched : {false, true}) {
        const char *kind = notched ? "notched polyline" : "polyline";
        QTest::addRow("%s, no points", kind) << polyline(notched, {}) << true;
        QTest::addRow("%s, one point", kind) << polyline(notched, QPolygonF({{5, 5}})) << true;
        // Two equal points can still form a line of no length, which a pen with square or round
        // caps shows as a dot, so an empty image is not required here.
        QTest::addRow("%s, coincident points", kind) << polyline(notched, QPolygonF({{5, 5}, {5, 5}})) << false;
        QTest::addRow("%s, points not finite", kind) << polyline(notched, nanPoints) << true;
    }
    QTest::newRow("polygon, no points") << polygon({}) << true;
    QTest::newRow("polygon, one point") << polygon(QPolygonF({{5, 5}})) << false;
    QTest::newRow("polygon, collinear") << polygon(QPolygonF({{0, 0}, {50, 0}, {100, 0}})) << false;
    QTest::newRow("polygon, points not finite") << polygon(nanPoints) << true;
    QTest::newRow("rect, zero size") << rect<ZGIRect>(QRectF(40, 40, 0, 0)) << false;
    QTest::newRow("rect, not finite") << rect<ZGIRect>(QRectF(kNaN, 0, kInf, 10), kNaN) << true;
    QTest::newRow("frame, not finite") << rect<ZGIRectWithoutRotation>(QRectF(0, kNaN, 10, kInf)) << true;
    QTest::newRow("arrow frame, not finite")
        << rect<ZGIRectWithoutRotationWithArrow, ZMeasurementLegendBase>(QRectF(kNaN, kNaN, 10, 10)) << false;
    // Both ends are at (100, 25), the middle of the frame's right side. The frame itself stays
    // ordinary and may still be drawn.
    QTest::newRow("arrow, zero length") << arrowLine(QLineF(100, 25, 100, 25)) << false;
    QTest::newRow("arrow, not finite") << arrowLine(QLineF(kNaN, 0, kInf, 5)) << false;
    QTest::newRow("micrometer, zero length") << micrometer(QLineF(30, 30, 30, 30)) << true;
    QTest::newRow("micrometer, not finite") << micrometer(QLineF(0, kNaN, 100, kInf)) << true;
    QTest::newRow("group, no members") << emptiedGroup() << true;
}

void tst_FramesDegenerate::degenerateGeometry()
{
    QFETCH(Setup, setup);
    QFETCH(bool, drawsNothing);

    QGraphicsScene scene;
    std::function<void()> degenerate;
    QGraphicsItem *item = setup(degenerate);
    scene.addItem(item);
    const QRectF before = item->sceneBoundingRect();
    // This lookup makes the scene index the item at its old bounds. A later change that does not
    // announce itself to the scene would then leave an entry for the checks below to find.
    QVERIFY(scene.items(before).contains(item));

    degenerate();

    const QRectF bounds = item->boundingRect();
    QVERIFY2(itemtest::isFinite(bounds), qPrintable(QDebug::toString(bounds)));
    QVERIFY(itemtest::isFinite(item->shape()));
    if (auto *p = dynamic_cast<QGraphicsPathItem *>(item))
        QVERIFY(itemtest::isFinite(p->path()));
    // The two casts are independent: an item can be a path item, offer this interface, do both or
    // neither, and is checked for what it has.
    if (auto *base = dynamic_cast<IZGItemBase *>(item)) {
        QVERIFY(itemtest::isFinite(base->notchPath()));
        for (const QLineF &l : base->endLines())
            QVERIFY(itemtest::isFinite(QRectF(l.p1(), l.p2())));
    }

    // The index no longer finds the item where only its old bounds were.
    const QRectF now = item->sceneBoundingRect();
    // A corner that the new bounds still cover proves nothing and is passed over. Empty bounds
    // contain no point, so both corners are then checked.
    for (const QPointF &corner : {before.topLeft(), before.bottomRight()}) {
        if (!now.contains(corner))
            QVERIFY(!scene.items(corner).contains(item));
    }

    // The area runs from -150 to 350 both ways, so it would also show leftovers of the ordinary
    // shapes, which reach as far as the arrow's end at (300, 200).
    itemtest::Render render(scene, QRectF(-150, -150, 500, 500));
    if (drawsNothing)
        QVERIFY(!render.inkedIn(QRectF(-150, -150, 500, 500)));

    // Deleting the item leaves the index clean (the sanitizer run checks).
    delete item;
    QVERIFY(scene.items(before).isEmpty());
}

ZS_TEST_MAIN(tst_FramesDegenerate)
#include "tst_frames_degenerate.moc"
