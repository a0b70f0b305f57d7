// The tool factories as the program uses them: measurements, legends and
// scene wrappers made through the registry, against the same number of bare
// Qt items; and the editor made and dropped as the current measurement moves.

#include "BenchMemory.h"

#include <IGraphicsItem.h>
#include <ISceneInterface.h>
#include <ZGILegend.h>
#include <ZMMeasurementTools.h>
#include <ZMeasurementFactory.h>

#include <CircleP3Data.h>
#include <ZMeasurementAngle.h>
#include <ZMeasurementAngle4P.h>
#include <ZMeasurementArc.h>
#include <ZMeasurementCircle2p.h>
#include <ZMeasurementCircle2p2.h>
#include <ZMeasurementCircle3p.h>
#include <ZMeasurementCircle3p2.h>
#include <ZMeasurementCircleInside2p.h>
#include <ZMeasurementCircleInside3p.h>
#include <ZMeasurementEllipse3p.h>
#include <ZMeasurementLegendBase.h>
#include <ZMeasurementParallel.h>
#include <ZMeasurementPoint.h>
#include <ZMeasurementPointsList.h>
#include <ZMeasurementRectBase.h>
#include <ZMeasurementSegment.h>
#include <ZMeasurementSegment3p.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtGui/QPainterPath>
#include <QtWidgets/QGraphicsItemGroup>
#include <QtWidgets/QGraphicsPathItem>
#include <QtWidgets/QGraphicsRectItem>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsSimpleTextItem>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>
#include <vector>

namespace {

constexpr int count = 10000;

class BenchScene : public QGraphicsScene, public ISceneInterface
{
public:
    BenchScene() { setSceneRect(0, 0, 3840, 2160); }
};

// Where the i-th measurement goes: a grid over the 4K scene.
QPointF origin(int i)
{
    return QPointF((i % 100) * 38.0, (i / 100) * 21.0);
}

// A geometry of about 30 by 15 units from o, for a measurement of any tool.
void place(ZMeasurement *p, const QPointF &o)
{
    if (auto s = qobject_cast<ZMeasurementSegment *>(p))
        s->setLine(QLineF(o, o + QPointF(30, 10)));
    else if (auto s3 = qobject_cast<ZMeasurementSegment3p *>(p)) {
        s3->setP1(o);
        s3->setP2(o + QPointF(30, 0));
        s3->setP3(o + QPointF(10, 15));
    } else if (auto a = qobject_cast<ZMeasurementAngle *>(p))
        a->setPoints(o + QPointF(30, 15), o + QPointF(0, 15), o + QPointF(20, 0));
    else if (auto a4 = qobject_cast<ZMeasurementAngle4P *>(p))
        a4->setAll(o, o + QPointF(20, 3), o + QPointF(5, 15), o + QPointF(30, 8));
    else if (auto arc = qobject_cast<ZMeasurementArc *>(p)) {
        arc->setCore({QRectF(o, QSizeF(30, 15)), 0, o + QPointF(15, 7.5)});
        arc->setSpanAngle(200);
    } else if (auto c2 = qobject_cast<ZMeasurementCircle2p *>(p))
        c2->setPoints(o + QPointF(5, 8), o + QPointF(25, 8));
    else if (auto c3 = qobject_cast<ZMeasurementCircle3p *>(p))
        c3->setData({o + QPointF(5, 8), o + QPointF(15, 0), o + QPointF(25, 8)});
    else if (auto e3 = qobject_cast<ZMeasurementEllipse3p *>(p))
        e3->setPoints(o + QPointF(15, 8), o + QPointF(30, 8), o + QPointF(15, 15));
    else if (auto r = qobject_cast<ZMeasurementRectBase *>(p)) {
        r->setRect(QRectF(o, QSizeF(30, 15)));
        r->setTransformOriginPoint(o + QPointF(15, 7.5));
    } else if (auto cc = qobject_cast<ZMeasurementCircle2p2 *>(p))
        cc->setCore({o + QPointF(0, 8), o + QPointF(12, 8), o + QPointF(18, 8), o + QPointF(30, 8)});
    else if (auto cc3 = qobject_cast<ZMeasurementCircle3p2 *>(p)) {
        cc3->setCircle1Data({o + QPointF(0, 8), o + QPointF(6, 2), o + QPointF(12, 8)});
        cc3->setCircle2Data({o + QPointF(18, 8), o + QPointF(24, 2), o + QPointF(30, 8)});
    } else if (auto ring2 = qobject_cast<ZMeasurementCircleInside2p *>(p))
        ring2->setPoints(o + QPointF(5, 8), o + QPointF(25, 8), o + QPointF(20, 8));
    else if (auto ring3 = qobject_cast<ZMeasurementCircleInside3p *>(p)) {
        ring3->setCircle1Data({o + QPointF(5, 8), o + QPointF(15, 0), o + QPointF(25, 8)});
        ring3->setP4(o + QPointF(20, 8));
    } else if (auto par = qobject_cast<ZMeasurementParallel *>(p))
        par->setCore({o, o + QPointF(30, 0), o + QPointF(0, 15), o + QPointF(30, 15), 0.5});
    else if (auto pt = qobject_cast<ZMeasurementPoint *>(p))
        pt->setPoint(o + QPointF(15, 8));
    else if (auto pl = qobject_cast<ZMeasurementPointsList *>(p))
        pl->setPoints(QPolygonF({o + QPointF(0, 15), o + QPointF(10, 0), o + QPointF(20, 15), o + QPointF(30, 0)}));
}

struct Made
{
    QSharedPointer<ZMeasurement> measurement;
    QSharedPointer<ZMeasurementLegendBase> legend;
    IGraphicsItem *wrapper;
    ZGILegend *legendItem;
};

// n measurements through the registry, every tool in turn, each with its
// legend (where the tool has one) shown beside it and its wrapper.
struct ToolScene
{
    ToolScene(const ZMeasurementFactory &registry, int n, bool showLegends = true)
    {
        const QStringList tools = ZM::measurementToolClassNames();
        made.reserve(size_t(n));
        for (int i = 0; i < n; ++i) {
            const QString &tool = tools.at(i % tools.size());
            Made one{registry.create(tool), {}, nullptr, nullptr};
            place(one.measurement.data(), origin(i));
            one.legend = registry.createLegend(one.measurement);
            one.wrapper = registry.createGraphicsItem(tool, one.measurement, &scene);
            if (one.legend && showLegends) {
                one.legend->setRect(one.legend->rect().translated(origin(i) + QPointF(0, 16)));
                one.legendItem = new ZGILegend(one.legend, one.wrapper->item());
                scene.addItem(one.legendItem);
            }
            made.push_back(std::move(one));
        }
    }

    ~ToolScene()
    {
        for (Made &one : made) {
            delete one.legendItem;
            delete one.wrapper;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    BenchScene scene;
    std::vector<Made> made;
};

// The bare peer: per measurement one plain Qt path item of a similar
// outline, and for the tools with a legend a box and a text beside it.
struct BareScene
{
    explicit BareScene(int n)
    {
        const int tools = int(ZM::measurementToolClassNames().size());
        for (int i = 0; i < n; ++i) {
            const QPointF o = origin(i);
            QPainterPath path(o);
            path.lineTo(o + QPointF(10, 0));
            path.lineTo(o + QPointF(20, 15));
            path.addEllipse(QRectF(o, QSizeF(30, 15)));
            auto item = new QGraphicsPathItem(path);
            item->setPen(QPen(Qt::red, 2));
            item->setBrush(QColor(255, 255, 0, 80));
            item->setFlag(QGraphicsItem::ItemIsSelectable);
            item->setFlag(QGraphicsItem::ItemIsMovable);
            scene.addItem(item);
            if (i % tools < 19) { // the standard tools come with a legend
                auto box = new QGraphicsRectItem(QRectF(o + QPointF(0, 16), QSizeF(60, 30)));
                box->setBrush(QColor(255, 255, 224));
                scene.addItem(box);
                auto text = new QGraphicsSimpleTextItem(QStringLiteral("Circle\nRadius:30.00"), box);
                text->setPos(o + QPointF(3, 18));
            }
        }
    }

    BenchScene scene;
};

// Drops the library's diagnostics while a benchmark runs: they are still
// built, as in the program, but not written out.
struct QuietMessages
{
    QuietMessages() : previous(qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {})) {}
    ~QuietMessages() { qInstallMessageHandler(previous); }
    QtMessageHandler previous;
};

const ZMeasurementFactory &toolRegistry()
{
    static ZMeasurementFactory *registry = [] {
        auto r = new ZMeasurementFactory;
        ZM::registerMeasurementTools(*r);
        return r;
    }();
    return *registry;
}

// Heap bytes in use, from the allocator itself: freed memory that the
// process keeps for reuse does not hide what a scene holds.
double heapInUseKiB()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / 1024.0;
}

// Builds the scene, times the build, and weighs what the scene holds at its
// fullest (after the build, before anything is freed).
template <class Scene, class Make>
void buildBenchmark(benchmark::State &state, Make make)
{
    double heldKiB = 0;
    qint64 buildNs = 0;
    for (auto _ : state) {
        const double before = heapInUseKiB();
        QElapsedTimer timer;
        timer.start();
        std::unique_ptr<Scene> s = make();
        benchmark::DoNotOptimize(s.get());
        buildNs += timer.nsecsElapsed();
        state.PauseTiming();
        heldKiB = heapInUseKiB() - before;
        s.reset();
        state.ResumeTiming();
    }
    state.counters["measurements"] = count;
    state.counters["heap_KiB_per_measurement"] = heldKiB / count;
    state.counters["build_us_per_measurement"] = double(buildNs) / 1e3 / (double(count) * state.iterations());
    state.counters["peak_rss_MiB"] = BenchMemory::peakResidentKiB() / 1024.0;
}

// 10,000 measurements with legends and wrappers through the registry; with
// the legends shown (1) or only made (0).
void BM_FactoriesBuild(benchmark::State &state)
{
    QuietMessages quiet;
    const ZMeasurementFactory &registry = toolRegistry();
    const bool showLegends = state.range(0) != 0;
    buildBenchmark<ToolScene>(state, [&registry, showLegends] {
        return std::make_unique<ToolScene>(registry, count, showLegends);
    });
}

// The same number of bare Qt items.
void BM_BareQtItemsBuild(benchmark::State &state)
{
    buildBenchmark<BareScene>(state, [] { return std::make_unique<BareScene>(count); });
}

// The current measurement moves on through a scene of 100, 1,000 and 10,000
// (with the legends shown, and for 10,000 also without): one editor dropped,
// the next one built with its handles.
void BM_FactoriesToggleCurrent(benchmark::State &state)
{
    QuietMessages quiet;
    ToolScene s(toolRegistry(), int(state.range(0)), state.range(1) != 0);
    size_t i = 0;
    for (auto _ : state) {
        s.made[i].measurement->setCurrent(false);
        i = (i + 1) % s.made.size();
        s.made[i].measurement->setCurrent(true);
        benchmark::DoNotOptimize(s.made[i].wrapper->editor());
    }
    s.made[i].measurement->setCurrent(false);
}

// The bare peer of a toggle: a group of four small rectangles made under
// one plain item in a full scene, and the previous group deleted.
void BM_BareQtToggleGroup(benchmark::State &state)
{
    BareScene s(count);
    const QList<QGraphicsItem *> items = s.scene.items();
    QGraphicsItemGroup *group = nullptr;
    size_t i = 0;
    for (auto _ : state) {
        delete group;
        QGraphicsItem *parent = items.at(int(i++ % size_t(items.size())));
        group = new QGraphicsItemGroup(parent);
        for (int h = 0; h < 4; ++h) {
            auto handle = new QGraphicsRectItem(QRectF(-5, -5, 11, 11), group);
            handle->setPos(parent->boundingRect().topLeft() + QPointF(h * 8, 0));
            handle->setFlag(QGraphicsItem::ItemIgnoresTransformations);
        }
        benchmark::DoNotOptimize(group);
    }
    delete group;
}

} // namespace

BENCHMARK(BM_FactoriesBuild)->ArgName("legend_items")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareQtItemsBuild)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_FactoriesToggleCurrent)
    ->ArgNames({"measurements", "legend_items"})
    ->Args({100, 1})
    ->Args({1000, 1})
    ->Args({count, 1})
    ->Args({count, 0})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareQtToggleGroup)->Unit(benchmark::kMicrosecond);
