// Placements as a user makes them: one whole placement per tool from a
// script of scene events, the cost of one pointer move while placing against
// a bare scene's delivery of the same move to one plain item, and a polyline
// placed by many clicks.

#include <ZGIAngle4PPlacer.h>
#include <ZGIAnglePlacer.h>
#include <ZGICircle2p2Placer.h>
#include <ZGICircle3p2Placer.h>
#include <ZGICircleByThreePointsPlacer.h>
#include <ZGICircleByTwoPointsPlacer.h>
#include <ZGIEllipseByThreePointsPlacer.h>
#include <ZGIParallelPlacer.h>
#include <ZGIPointPlacer.h>
#include <ZGIPolygonPlacer.h>
#include <ZGIPolylinePlacer.h>
#include <ZGIRing2pPlacer.h>
#include <ZGIRing3pPlacer.h>
#include <ZGISegment3pPlacer.h>
#include <ZGISegmentPlacer.h>
#include <ZGIShapePlacer.h>
#include <ZGITextPlacer.h>

#include <ZMeasurementAngle.h>
#include <ZMeasurementAngle4P.h>
#include <ZMeasurementCircle2p.h>
#include <ZMeasurementCircle2p2.h>
#include <ZMeasurementCircle3p.h>
#include <ZMeasurementCircle3p2.h>
#include <ZMeasurementCircleInside2p.h>
#include <ZMeasurementCircleInside3p.h>
#include <ZMeasurementEllipse3p.h>
#include <ZMeasurementMicrometer.h>
#include <ZMeasurementParallel.h>
#include <ZMeasurementPoint.h>
#include <ZMeasurementPolyLine.h>
#include <ZMeasurementPolygon.h>
#include <ZMeasurementRect.h>
#include <ZMeasurementSegment.h>
#include <ZMeasurementSegment3p.h>
#include <ZMeasurementSegmentWithNotches.h>
#include <ZMeasurementText.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtCore/QtMath>
#include <QtWidgets/QGraphicsRectItem>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsSceneMouseEvent>

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

namespace {

// The user's hand on a scene and the program's part: the first left press
// of a placement goes to the placer, everything else to the scene.
class Hand
{
public:
    explicit Hand(QGraphicsScene &scene) : m_scene(scene) {}

    void place(ZGIPlacerBase *placer) { m_placer = placer; }

    void move(const QPointF &p) { send(QEvent::GraphicsSceneMouseMove, p, Qt::NoButton); }
    void press(const QPointF &p) { send(QEvent::GraphicsSceneMousePress, p, Qt::LeftButton); }
    void release(const QPointF &p) { send(QEvent::GraphicsSceneMouseRelease, p, Qt::LeftButton); }
    void click(const QPointF &p)
    {
        press(p);
        release(p);
    }
    void doubleClick(const QPointF &p)
    {
        click(p);
        send(QEvent::GraphicsSceneMouseDoubleClick, p, Qt::LeftButton);
        release(p);
    }

private:
    void send(QEvent::Type type, const QPointF &p, Qt::MouseButton button)
    {
        if (type == QEvent::GraphicsSceneMousePress || type == QEvent::GraphicsSceneMouseDoubleClick)
            m_buttons |= button;
        else if (type == QEvent::GraphicsSceneMouseRelease)
            m_buttons &= ~Qt::MouseButtons(button);
        QGraphicsSceneMouseEvent event(type);
        event.setScenePos(p);
        event.setScreenPos(p.toPoint());
        event.setButton(button);
        event.setButtons(m_buttons);
        if (m_placer && type == QEvent::GraphicsSceneMousePress) {
            ZGIPlacerBase *placer = m_placer;
            m_placer = nullptr;
            m_scene.sendEvent(placer, &event);
            return;
        }
        QCoreApplication::sendEvent(&m_scene, &event);
    }

    QGraphicsScene &m_scene;
    QPointer<ZGIPlacerBase> m_placer;
    Qt::MouseButtons m_buttons;
};

// How a tool's placement goes: one step per point; points until a double
// click; one press (text); one press dragged and released (point).
enum class Flow { Steps, PointList, Press, Drag };

struct Tool
{
    const char *name;
    std::function<ZGIPlacerBase *()> make;
    int points;
    Flow flow = Flow::Steps;
};

template <class M, class Placer, class As = M>
std::function<ZGIPlacerBase *()> maker()
{
    return [] { return new Placer(qSharedPointerCast<As>(QSharedPointer<M>::create())); };
}

const std::vector<Tool> &tools()
{
    static const std::vector<Tool> list{
        {"angle", maker<ZMeasurementAngle, ZGIAnglePlacer>(), 3},
        {"angle4p", maker<ZMeasurementAngle4P, ZGIAngle4PPlacer>(), 4},
        {"segment", maker<ZMeasurementSegment, ZGISegmentPlacer>(), 2},
        {"segment_notched", maker<ZMeasurementSegmentWithNotches, ZGISegmentPlacer, ZMeasurementSegment>(), 2},
        {"micrometer", maker<ZMeasurementMicrometer, ZGISegmentPlacer, ZMeasurementSegment>(), 2},
        {"segment3p", maker<ZMeasurementSegment3p, ZGISegment3pPlacer>(), 3},
        {"rect", maker<ZMeasurementRect, ZGIShapePlacer, ZMeasurementRectBase>(), 2},
        {"circle2p", maker<ZMeasurementCircle2p, ZGICircleByTwoPointsPlacer>(), 2},
        {"circle3p", maker<ZMeasurementCircle3p, ZGICircleByThreePointsPlacer>(), 3},
        {"circle2p2", maker<ZMeasurementCircle2p2, ZGICircle2p2Placer>(), 4},
        {"circle3p2", maker<ZMeasurementCircle3p2, ZGICircle3p2Placer>(), 6},
        {"ring2p", maker<ZMeasurementCircleInside2p, ZGIRing2pPlacer>(), 3},
        {"ring3p", maker<ZMeasurementCircleInside3p, ZGIRing3pPlacer>(), 4},
        {"ellipse3p", maker<ZMeasurementEllipse3p, ZGIEllipseByThreePointsPlacer>(), 3},
        {"parallel", maker<ZMeasurementParallel, ZGIParallelPlacer>(), 4},
        {"polyline", maker<ZMeasurementPolyLine, ZGIPolylinePlacer>(), 5, Flow::PointList},
        {"polygon", maker<ZMeasurementPolygon, ZGIPolygonPlacer>(), 5, Flow::PointList},
        {"point", maker<ZMeasurementPoint, ZGIPointPlacer>(), 1, Flow::Drag},
        {"text", maker<ZMeasurementText, ZGITextPlacer>(), 1, Flow::Press},
    };
    return list;
}

// Where the script puts point i and its pointer moves on the way there.
QPointF pointOf(int i)
{
    return QPointF(500 + 200 * std::cos(i * 1.3), 500 + 150 * std::sin(i * 1.7));
}

constexpr int movesPerPoint = 8;

void movesTowards(Hand &hand, const QPointF &from, const QPointF &to)
{
    for (int k = 1; k <= movesPerPoint; ++k)
        hand.move(from + (to - from) * (double(k) / movesPerPoint));
}

// One placement from construction to the placer's deletion, as the program
// runs it: the event loop passes between the inputs where placing needs
// them (the point list's first handle, the queued finish).
void placeOnce(QGraphicsScene &scene, const Tool &tool)
{
    ZGIPlacerBase *placer = tool.make();
    scene.addItem(placer);
    Hand hand(scene);
    hand.place(placer);
    QPointF at = pointOf(0);
    hand.press(at);
    if (tool.flow == Flow::PointList)
        QCoreApplication::processEvents();
    if (tool.flow != Flow::Press) {
        movesTowards(hand, at, at + QPointF(3, 2));
        at += QPointF(3, 2);
        hand.release(at);
    }
    for (int i = 1; i < tool.points; ++i) {
        const QPointF next = pointOf(i);
        movesTowards(hand, at, next);
        at = next;
        if (tool.flow == Flow::PointList && i == tool.points - 1)
            hand.doubleClick(at);
        else
            hand.click(at);
    }
    QCoreApplication::processEvents();
    delete static_cast<QGraphicsItem *>(placer);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_Placement(benchmark::State &state)
{
    const Tool &tool = tools().at(size_t(state.range(0)));
    state.SetLabel(tool.name);
    QGraphicsScene scene(0, 0, 4000, 4000);
    for (auto _ : state)
        placeOnce(scene, tool);
    const int moves = tool.flow == Flow::Press ? 0 : movesPerPoint * tool.points;
    state.counters["points"] = tool.points;
    state.counters["moves"] = moves;
}

// A plain item that holds the mouse grab and takes every move; the floor of
// what the scene costs to deliver one move.
class PlainItem : public QGraphicsRectItem
{
public:
    PlainItem() : QGraphicsRectItem(-5, -5, 11, 11) {}

protected:
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override { event->accept(); }
};

// The nanoseconds per move of the bare scene, measured in this run.
double bareMoveNs()
{
    static const double ns = [] {
        QGraphicsScene scene(0, 0, 4000, 4000);
        auto *item = new PlainItem;
        scene.addItem(item);
        item->grabMouse();
        Hand hand(scene);
        const int n = 200000;
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < n; ++i)
            hand.move(QPointF(100 + (i & 63), 200 + (i & 31)));
        return double(timer.nsecsElapsed()) / n;
    }();
    return ns;
}

void BM_MoveBareScene(benchmark::State &state)
{
    QGraphicsScene scene(0, 0, 4000, 4000);
    auto *item = new PlainItem;
    scene.addItem(item);
    item->grabMouse();
    Hand hand(scene);
    int i = 0;
    for (auto _ : state) {
        hand.move(QPointF(100 + (i & 63), 200 + (i & 31)));
        ++i;
    }
}

// One move while the last point of a tool is placed (for the point list, its
// third point; for the point, the drag).
void BM_MoveWhilePlacing(benchmark::State &state)
{
    const Tool &tool = tools().at(size_t(state.range(0)));
    state.SetLabel(tool.name);
    QGraphicsScene scene(0, 0, 4000, 4000);
    ZGIPlacerBase *placer = tool.make();
    scene.addItem(placer);
    Hand hand(scene);
    hand.place(placer);
    QPointF at = pointOf(0);
    hand.press(at);
    QCoreApplication::processEvents();
    if (tool.flow != Flow::Drag) {
        hand.release(at);
        const int clicks = tool.flow == Flow::PointList ? 2 : tool.points - 1;
        for (int i = 1; i < clicks; ++i) {
            at = pointOf(i);
            hand.move(at);
            hand.click(at);
        }
    }
    int i = 0;
    for (auto _ : state) {
        hand.move(at + QPointF(40 + (i & 63), 30 + (i & 31)));
        ++i;
    }
    state.counters["bare_ns"] = bareMoveNs();
    // The time per move as a multiple of the bare scene's.
    state.counters["x_bare"] = benchmark::Counter(
        bareMoveNs() * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    delete static_cast<QGraphicsItem *>(placer);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A polyline of n points placed by clicks, each after a few moves; reports
// the time per added point over the first and the last tenth of the clicks.
void BM_PolylineByClicks(benchmark::State &state)
{
    const int n = int(state.range(0));
    QGraphicsScene scene(0, 0, 4000, 4000);
    double firstTenth = 0;
    double lastTenth = 0;
    for (auto _ : state) {
        auto *placer = new ZGIPolylinePlacer(QSharedPointer<ZMeasurementPolyLine>::create());
        scene.addItem(placer);
        Hand hand(scene);
        hand.place(placer);
        auto spiral = [](int i) {
            const double t = i * 0.05;
            return QPointF(2000 + (20 + 1.8 * i) * std::cos(t), 2000 + (20 + 1.8 * i) * std::sin(t));
        };
        QPointF at = spiral(0);
        hand.press(at);
        QCoreApplication::processEvents();
        hand.release(at);
        QElapsedTimer timer;
        for (int i = 1; i < n; ++i) {
            timer.start();
            const QPointF next = spiral(i);
            hand.move((at + next) / 2);
            hand.move(next);
            at = next;
            if (i == n - 1)
                hand.doubleClick(at);
            else
                hand.click(at);
            const double ns = double(timer.nsecsElapsed());
            if (i <= n / 10)
                firstTenth += ns;
            else if (i > n - 1 - n / 10)
                lastTenth += ns;
        }
        QCoreApplication::processEvents();
        delete static_cast<QGraphicsItem *>(placer);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const double perTenth = double(state.iterations()) * (n / 10);
    state.counters["first_tenth_us_per_point"] = firstTenth / perTenth / 1000.0;
    state.counters["last_tenth_us_per_point"] = lastTenth / perTenth / 1000.0;
    state.counters["last_over_first"] = lastTenth / firstTenth;
    state.counters["us_per_point"] =
        benchmark::Counter(double(n) * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void toolArgs(benchmark::internal::Benchmark *b)
{
    for (size_t i = 0; i < tools().size(); ++i)
        b->Arg(int(i));
}

// The tools whose placement has pointer moves (all but the text).
void movingToolArgs(benchmark::internal::Benchmark *b)
{
    for (size_t i = 0; i < tools().size(); ++i) {
        if (tools().at(i).flow != Flow::Press)
            b->Arg(int(i));
    }
}

} // namespace

BENCHMARK(BM_Placement)->Apply(toolArgs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoveBareScene)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_MoveWhilePlacing)->Apply(movingToolArgs)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_PolylineByClicks)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
