#include "BenchMemory.h"

#include <ZGISegment.h>

#include <ZMeasurementSegment.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QRandomGenerator>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsScene>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

const QRectF sceneRect(0, 0, 3840, 2160);

// A scene of n segment items, each on its own measurement, as the tool
// factories make them (selectable and movable), scattered over a 4K scene.
struct SegmentScene
{
    explicit SegmentScene(int n)
    {
        scene.setSceneRect(sceneRect);
        QRandomGenerator random(42);
        measurements.reserve(n);
        for (int i = 0; i < n; ++i) {
            auto m = QSharedPointer<ZMeasurementSegment>::create();
            const QPointF p1(random.bounded(sceneRect.width()), random.bounded(sceneRect.height()));
            const QPointF p2 = p1 + QPointF(random.bounded(200.0) - 100, random.bounded(200.0) - 100);
            m->setLine(QLineF(p1, p2));
            m->setPen(QPen(Qt::red, 2));
            auto item = new ZGISegment(m);
            item->setFlag(QGraphicsItem::ItemIsSelectable);
            item->setFlag(QGraphicsItem::ItemIsMovable);
            scene.addItem(item);
            measurements.push_back(m);
        }
        // Let the index take every item in.
        scene.items(sceneRect);
    }

    ~SegmentScene()
    {
        scene.clear();
        // The items' proxies go with the next pass of the event loop, which a
        // benchmark does not run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QGraphicsScene scene;
    std::vector<QSharedPointer<ZMeasurementSegment>> measurements;
};

void BM_SegmentSceneBuild(benchmark::State &state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        auto scene = std::make_unique<SegmentScene>(n);
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["items"] = n;
}

void paint4K(QGraphicsScene &scene, QImage &image)
{
    image.fill(Qt::white);
    QPainter painter(&image);
    scene.render(&painter, QRectF(image.rect()), sceneRect);
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
}

// Memory per item, once per size and before the timed runs reuse freed
// pages: the resident growth for building the scene, and for the device
// caches that the first paint fills (one pixmap per item).
void BM_SegmentSceneMemory(benchmark::State &state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        const long before = BenchMemory::residentKiB();
        SegmentScene s(n);
        const long built = BenchMemory::residentKiB();
        QImage image(3840, 2160, QImage::Format_ARGB32_Premultiplied);
        paint4K(s.scene, image);
        const long painted = BenchMemory::residentKiB();
        state.counters["build_KiB_per_item"] = double(built - before) / n;
        state.counters["paint_cache_KiB_per_item"] = double(painted - built - 3840 * 2160 * 4 / 1024) / n;
    }
    state.counters["items"] = n;
    state.counters["peak_rss_MiB"] = BenchMemory::peakResidentKiB() / 1024.0;
}

// One full paint of the scene into a 4K image: warm (the items' device
// caches are filled) or cold (every cache dropped first, as after a geometry
// change of every item).
void BM_SegmentScenePaint4K(benchmark::State &state)
{
    const int n = int(state.range(0));
    const bool cold = state.range(1) != 0;
    SegmentScene s(n);
    // Every third measurement selected, so the halo and centre line are drawn too.
    for (size_t i = 0; i < s.measurements.size(); i += 3)
        s.measurements[i]->setSelected(true);
    QImage image(3840, 2160, QImage::Format_ARGB32_Premultiplied);
    paint4K(s.scene, image);
    const QList<QGraphicsItem *> items = s.scene.items();
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            for (QGraphicsItem *item : items)
                item->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
            state.ResumeTiming();
        }
        paint4K(s.scene, image);
    }
    state.counters["items"] = n;
}

// One measurement changes its geometry: the item rebuilds its drawing data and
// announces the new bounds to the scene index.
void BM_SegmentFollowGeometry(benchmark::State &state)
{
    const int n = int(state.range(0));
    SegmentScene s(n);
    const QSharedPointer<ZMeasurementSegment> m = s.measurements[size_t(n / 2)];
    const QLineF base = m->line();
    double offset = 0;
    for (auto _ : state) {
        offset = offset > 100 ? 0 : offset + 1;
        m->setLine(base.translated(offset, offset / 2));
        // The index takes the change in on its next query.
        benchmark::DoNotOptimize(s.scene.items(m->line().p1()));
    }
    state.counters["items"] = n;
}

} // namespace

BENCHMARK(BM_SegmentSceneMemory)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SegmentSceneBuild)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SegmentScenePaint4K)->ArgsProduct({{1000, 10000}, {0, 1}})->ArgNames({"items", "cold"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SegmentFollowGeometry)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
