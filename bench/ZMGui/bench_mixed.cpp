#include "BenchMemory.h"
#include "BenchScene.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <benchmark/benchmark.h>

using namespace BenchScene;

namespace {

void paintMixed4K(QGraphicsScene &scene, QImage &image)
{
    image.fill(Qt::white);
    QPainter painter(&image);
    scene.render(&painter, QRectF(image.rect()), mixedSceneRect);
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
}

void BM_MixedSceneBuild(benchmark::State &state)
{
    const int n = int(state.range(0));
    long builtKiB = 0;
    for (auto _ : state) {
        const long before = BenchMemory::residentKiB();
        auto s = std::make_unique<MixedScene>(n);
        state.PauseTiming();
        builtKiB = BenchMemory::residentKiB() - before;
        s.reset();
        state.ResumeTiming();
    }
    state.counters["items"] = n;
    state.counters["kinds"] = double(kinds().size());
    state.counters["build_KiB_per_item"] = double(builtKiB) / n;
}

// One full paint into a 4K image, warm (device caches filled) or cold (every
// cache dropped first, as after a geometry change of every item).
void BM_MixedScenePaint4K(benchmark::State &state)
{
    const int n = int(state.range(0));
    const bool cold = state.range(1) != 0;
    MixedScene s(n);
    // Every third measurement selected, so the halo and centre line are drawn too.
    for (size_t i = 0; i < s.made.size(); i += 3)
        s.made[i].measurement->setSelected(true);
    QImage image(3840, 2160, QImage::Format_ARGB32_Premultiplied);
    paintMixed4K(s.scene, image);
    const QList<QGraphicsItem *> items = s.scene.items();
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            for (QGraphicsItem *item : items)
                item->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
            state.ResumeTiming();
        }
        paintMixed4K(s.scene, image);
    }
    state.counters["items"] = n;
    state.counters["peak_rss_MiB"] = BenchMemory::peakResidentKiB() / 1024.0;
}

// One measurement of the given kind moves in a scene of 10,000: its item
// rebuilds its drawing data and the scene index takes the new bounds in.
void BM_MixedFollowGeometry(benchmark::State &state)
{
    const size_t kind = size_t(state.range(0));
    MixedScene s(10000);
    const size_t count = kinds().size();
    const QSharedPointer<ZMeasurement> m = s.made[(s.made.size() / 2 / count) * count + kind].measurement;
    double step = 1;
    int moves = 0;
    for (auto _ : state) {
        if (++moves > 50) {
            moves = 0;
            step = -step;
        }
        m->applyTransform(QTransform::fromTranslate(step, step / 2));
        // The index takes the change in on its next query.
        benchmark::DoNotOptimize(
            s.scene.items(m->measurementBoundingRect().center(), Qt::IntersectsItemBoundingRect));
    }
    state.SetLabel(kinds()[kind].name);
}

// A warm 4K paint of 1,000 items of one kind, to compare the kinds' costs.
void BM_KindScenePaint4K(benchmark::State &state)
{
    const int kind = int(state.range(0));
    MixedScene s(1000, kind);
    for (size_t i = 0; i < s.made.size(); i += 3)
        s.made[i].measurement->setSelected(true);
    QImage image(3840, 2160, QImage::Format_ARGB32_Premultiplied);
    paintMixed4K(s.scene, image);
    for (auto _ : state)
        paintMixed4K(s.scene, image);
    state.SetLabel(kinds()[size_t(kind)].name);
}

void mixedKinds(benchmark::internal::Benchmark *b)
{
    for (size_t i = 0; i < kinds().size(); ++i)
        b->Arg(int(i));
}

} // namespace

BENCHMARK(BM_MixedSceneBuild)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixedScenePaint4K)->ArgsProduct({{10000}, {0, 1}})->ArgNames({"items", "cold"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixedFollowGeometry)->Apply(mixedKinds)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KindScenePaint4K)->Apply(mixedKinds)->Unit(benchmark::kMillisecond);
