// Bilinear demosaic of a full 2448 × 2048 frame per Bayer layout, beside a
// plain memcpy of the same data (the physical bound) and, when available,
// OpenCV's Bayer conversion. Single-threaded, like the grab thread.
#include <ZImage.h>

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#ifdef ZDIP_BENCH_OPENCV
#  include <opencv2/core.hpp>
#  include <opencv2/imgproc.hpp>
#endif

namespace {
constexpr int width = 2448;
constexpr int height = 2048;

ZImage rawFrame(ZDIP::ColorFormat layout, ZDIP::Channel channel)
{
    ZImage raw(width, height, layout, channel);
    if (channel == ZDIP::CH_8U) {
        auto view = raw.grey8();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                view.at(x, y) = quint8(7 * x + 13 * y);
    } else {
        auto view = raw.grey16();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                view.at(x, y) = quint16((7 * x + 13 * y) & 0xFFF);
    }
    return raw;
}

void setCounters(benchmark::State &state, qint64 bytesRead, qint64 bytesWritten)
{
    state.SetBytesProcessed(state.iterations() * (bytesRead + bytesWritten));
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["MB_in"] = double(bytesRead) / 1e6;
}

void BM_Demosaic(benchmark::State &state)
{
    const auto layout = ZDIP::ColorFormat(state.range(0));
    const auto channel = ZDIP::Channel(state.range(1));
    const ZImage raw = rawFrame(layout, channel);
    qint64 written = 0;
    for (auto _ : state) {
        ZImage bgr = raw.convert(ZDIP::CF_BGR, channel);
        benchmark::DoNotOptimize(bgr.constData());
        written = bgr.dataSize();
    }
    setCounters(state, raw.dataSize(), written);
}

void BM_Memcpy(benchmark::State &state)
{
    const size_t size = size_t(state.range(0));
    std::vector<unsigned char> from(size, 1), to(size);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), size);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    setCounters(state, qint64(size), qint64(size));
}

#ifdef ZDIP_BENCH_OPENCV
// threads: 1, or -1 for OpenCV's default pool (not what the grab thread has).
// OpenCV names Bayer codes after the second and third samples of row 1, so
// its "RG" is the layout that starts B G.
int openCvCode(ZDIP::ColorFormat layout)
{
    switch (layout) {
    case ZDIP::CF_BayerBG: return cv::COLOR_BayerRG2BGR;
    case ZDIP::CF_BayerGB: return cv::COLOR_BayerGR2BGR;
    case ZDIP::CF_BayerRG: return cv::COLOR_BayerBG2BGR;
    default: return cv::COLOR_BayerGB2BGR;
    }
}

void BM_OpenCvBayer(benchmark::State &state)
{
    cv::setNumThreads(int(state.range(1)));
    const auto layout = ZDIP::ColorFormat(state.range(0));
    const ZImage raw = rawFrame(layout, ZDIP::CH_8U);
    const cv::Mat in(height, width, CV_8UC1, const_cast<uchar *>(raw.constData()), size_t(raw.stride()));
    cv::Mat out(height, width, CV_8UC3);
    for (auto _ : state) {
        cv::cvtColor(in, out, openCvCode(layout));
        benchmark::DoNotOptimize(out.data);
    }
    setCounters(state, raw.dataSize(), qint64(out.total() * out.elemSize()));

    // Both are bilinear: away from the borders the results should agree
    // (up to rounding), which also proves the layout mapping.
    const ZImage ours = raw.convert(ZDIP::CF_BGR, ZDIP::CH_8U);
    int worst = 0;
    for (int y = 2; y < height - 2; y += 7)
        for (int x = 2; x < width - 2; ++x)
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(int(ours.constScanLine(y)[3 * x + c]) - int(out.ptr<uchar>(y)[3 * x + c])));
    state.counters["max_diff"] = worst;
}
#endif

void layouts8(benchmark::internal::Benchmark *b)
{
    for (int layout : {ZDIP::CF_BayerBG, ZDIP::CF_BayerGB, ZDIP::CF_BayerRG, ZDIP::CF_BayerGR})
        b->Args({layout, ZDIP::CH_8U});
    b->ArgNames({"layout", "channel"});
}
} // namespace

BENCHMARK(BM_Demosaic)->Apply(layouts8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Demosaic)->Args({ZDIP::CF_BayerGB, ZDIP::CH_16U})->ArgNames({"layout", "channel"})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
// The raw frame, and the BGR frame the demosaic writes.
BENCHMARK(BM_Memcpy)->Arg(qint64(width) * height)->Arg(qint64(width) * height * 3)->ArgName("bytes")
    ->Unit(benchmark::kMillisecond)->UseRealTime();
#ifdef ZDIP_BENCH_OPENCV
BENCHMARK(BM_OpenCvBayer)->Args({ZDIP::CF_BayerBG, 1})->Args({ZDIP::CF_BayerGB, 1})->Args({ZDIP::CF_BayerRG, 1})
    ->Args({ZDIP::CF_BayerGR, 1})->Args({ZDIP::CF_BayerBG, -1})->ArgNames({"layout", "threads"})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

BENCHMARK_MAIN();
