// Bilinear demosaic of a full 2448 × 2048 frame per Bayer layout, beside a
// plain memcpy of the same data (the physical bound) and, when available,
// OpenCV's Bayer conversion in the same run: one thread against one thread,
// and ZDip's pool against OpenCV's default threads and against OpenCV on as
// many threads as the pool has. The paired runs time both on the same frame
// in turn and report the ratio and the largest difference in the interior.
#include <BayerDemosaic.h>
#include <ZDipInit.h>
#include <ZImage.h>

#include <QtCore/QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#ifdef ZDIP_BENCH_OPENCV
#  include <opencv2/core.hpp>
#  include <opencv2/imgproc.hpp>
#endif

namespace {
constexpr int width = 2448;
constexpr int height = 2048;

ZDipBayer::Layout bayerLayout(ZDIP::ColorFormat layout)
{
    switch (layout) {
    case ZDIP::CF_BayerGB: return ZDipBayer::Layout::GB;
    case ZDIP::CF_BayerRG: return ZDipBayer::Layout::RG;
    case ZDIP::CF_BayerGR: return ZDipBayer::Layout::GR;
    default: return ZDipBayer::Layout::BG;
    }
}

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

// The band function the pool runs, on this thread for the whole frame: ZDip's
// demosaic on one thread.
void BM_DemosaicOneThread(benchmark::State &state)
{
    const auto layout = ZDIP::ColorFormat(state.range(0));
    const auto channel = ZDIP::Channel(state.range(1));
    const ZImage raw = rawFrame(layout, channel);
    ZImage bgr(width, height, ZDIP::CF_BGR, channel);
    for (auto _ : state) {
        if (channel == ZDIP::CH_8U)
            ZDipBayer::demosaic8(raw.constData(), raw.stride(), width, height, bayerLayout(layout), bgr.data(),
                                 bgr.stride());
        else
            ZDipBayer::demosaic16(reinterpret_cast<const quint16 *>(raw.constData()), raw.stride(), width, height,
                                  bayerLayout(layout), reinterpret_cast<quint16 *>(bgr.data()), bgr.stride());
        benchmark::DoNotOptimize(bgr.constData());
    }
    setCounters(state, raw.dataSize(), bgr.dataSize());
}

// ZDip's pool: the machine's threads, at most 8.
int poolThreads()
{
    return std::clamp(QThread::idealThreadCount(), 1, 8);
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

// mode 0: ZDip on one thread against OpenCV on one, both into an image made
// before; 1: ZDip's pool against OpenCV's default threads; 2: ZDip's pool
// against OpenCV on as many threads; in 1 and 2 both make a new image per
// frame, as ZImage::convert does.
void BM_PairedWithOpenCv(benchmark::State &state)
{
    const auto layout = ZDIP::ColorFormat(state.range(0));
    const int mode = int(state.range(1));
    const int defaultThreads = cv::getNumThreads();
    cv::setNumThreads(mode == 0 ? 1 : mode == 1 ? -1 : poolThreads());
    const ZImage raw = rawFrame(layout, ZDIP::CH_8U);
    const cv::Mat in(height, width, CV_8UC1, const_cast<uchar *>(raw.constData()), size_t(raw.stride()));
    cv::Mat out(height, width, CV_8UC3);
    ZImage ours(width, height, ZDIP::CF_BGR, ZDIP::CH_8U);
    std::vector<double> zdip, opencv;
    for (auto _ : state) {
        const auto a = std::chrono::steady_clock::now();
        if (mode == 0)
            ZDipBayer::demosaic8(raw.constData(), raw.stride(), width, height, bayerLayout(layout), ours.data(),
                                 ours.stride());
        else
            ours = raw.convert(ZDIP::CF_BGR, ZDIP::CH_8U);
        benchmark::DoNotOptimize(ours.constData());
        const auto b = std::chrono::steady_clock::now();
        if (mode == 0) {
            cv::cvtColor(in, out, openCvCode(layout));
        } else {
            // Like ZImage::convert, a new image per frame.
            cv::Mat fresh;
            cv::cvtColor(in, fresh, openCvCode(layout));
            out = fresh;
        }
        benchmark::DoNotOptimize(out.data);
        const auto c = std::chrono::steady_clock::now();
        zdip.push_back(std::chrono::duration<double, std::milli>(b - a).count());
        opencv.push_back(std::chrono::duration<double, std::milli>(c - b).count());
    }
    auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    const double z = median(zdip), o = median(opencv);
    state.counters["zdip_ms"] = z;
    state.counters["opencv_ms"] = o;
    state.counters["opencv_threads"] = cv::getNumThreads();
    state.counters["zdip_threads"] = mode == 0 ? 1 : poolThreads();
    // Above 1: ZDip is faster.
    state.counters["opencv/zdip"] = o / z;
    int worst = 0;
    for (int y = 1; y < height - 1; ++y)
        for (int x = 3; x < 3 * (width - 1); ++x)
            worst = std::max(worst, std::abs(int(ours.constScanLine(y)[x]) - int(out.ptr<uchar>(y)[x])));
    state.counters["interior_max_diff"] = worst;
    cv::setNumThreads(defaultThreads);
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
BENCHMARK(BM_DemosaicOneThread)->Args({ZDIP::CF_BayerBG, ZDIP::CH_8U})->Args({ZDIP::CF_BayerGB, ZDIP::CH_16U})
    ->ArgNames({"layout", "channel"})->Unit(benchmark::kMillisecond)->UseRealTime();
#ifdef ZDIP_BENCH_OPENCV
BENCHMARK(BM_PairedWithOpenCv)->ArgsProduct({{ZDIP::CF_BayerBG, ZDIP::CF_BayerGB, ZDIP::CF_BayerRG, ZDIP::CF_BayerGR}, {0, 1, 2}})
    ->ArgNames({"layout", "mode"})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenCvBayer)->Args({ZDIP::CF_BayerBG, 1})->Args({ZDIP::CF_BayerGB, 1})->Args({ZDIP::CF_BayerRG, 1})
    ->Args({ZDIP::CF_BayerGR, 1})->Args({ZDIP::CF_BayerBG, -1})->ArgNames({"layout", "threads"})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

int main(int argc, char **argv)
{
    // As the program starts the library: image operations may use threads.
    ZDIP::initDIP(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
