// Frame conversion per pixel type at 2448 x 2048 beside a plain memcpy of the
// same frame, and an emulated camera streaming through the plug-in (device,
// grab thread with its demosaic, hand-off queue) into a consumer: frames per
// second delivered at the camera's maximum rate, and the delay from the start
// of a frame's exposure to its delivery (median and 99th percentile) at 30 and
// 200 frames/s. The demosaic against OpenCV is in the ZDip benchmark. After
// the benchmarks the 8-bit Bayer copy is checked against 2 x memcpy.
#include <ZPDevice.h>
#include <ZPFrameConverter.h>

#include <ZDipInit.h>

#include <pylon/PylonEmulator.h>
#include <pylon/PylonIncludes.h>

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#ifdef ZP_BENCH_OPENCV
#include <opencv2/imgproc.hpp>
#endif

using namespace Pylon;

namespace {

constexpr unsigned kW = 2448, kH = 2048;

CPylonImage makeSource(EPixelType type)
{
    PylonEmu::CameraDescription desc;
    const std::vector<std::uint8_t> bytes = PylonEmu::makeFrame(desc, type, kW, kH);
    CPylonImage image;
    image.Reset(type, kW, kH);
    std::memcpy(image.GetBuffer(), bytes.data(), bytes.size());
    return image;
}

void reportFrame(benchmark::State &state, size_t frameBytes)
{
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(frameBytes));
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Memcpy(benchmark::State &state)
{
    const size_t bytes = size_t(state.range(0));
    std::vector<std::uint8_t> src(bytes, 0x5A), dst(bytes);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), bytes);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    reportFrame(state, bytes);
}

void BM_Convert(benchmark::State &state)
{
    const auto type = EPixelType(state.range(0));
    const bool demosaic = state.range(1) != 0;
    CPylonImage source = makeSource(type);
    CImageFormatConverter converter;
    ZImage target;
    for (auto _ : state) {
        ZImage image = ZPFrameConverter::convert(converter, source, target);
        if (demosaic)
            image = image.convert(ZDIP::CF_BGR, ZDIP::CH_8U);
        benchmark::DoNotOptimize(image.constData());
    }
    reportFrame(state, source.GetImageSize());
}

// The emulated camera streams for three seconds through the plug-in into a
// consumer that only takes note. fps 0 is the camera's maximum rate (frame
// rate off, shortest exposure): as fast as the plug-in frees its buffers.
// Otherwise the exposure is 1 ms, which the delay includes.
void BM_EndToEnd(benchmark::State &state)
{
    const unsigned w = unsigned(state.range(0)), h = unsigned(state.range(1));
    const double fps = double(state.range(2));
    PylonEmu::CameraDescription desc;
    desc.serial = "BENCH";
    desc.sensorWidth = w;
    desc.sensorHeight = h;
    desc.fps = fps;
    desc.pixelFormat = PixelType_BayerBG8;
    double delivered = 0, dropped = 0, lost = 0, produced = 0, seconds = 0;
    std::vector<double> delays;
    for (auto _ : state) {
        PylonEmu::reset();
        PylonEmu::addCamera(desc);
        Pylon::DeviceInfoList_t list;
        CTlFactory::GetInstance().EnumerateDevices(list);
        auto *device = new ZPDevice(CTlFactory::GetInstance().CreateDevice(list.front()));
        if (fps == 0)
            GenApi::CFloatPtr(device->GetNodeMap().GetNode("ExposureTimeAbs"))->SetValue(20.0);
        std::atomic<int> frames{0};
        std::vector<double> seen;
        seen.reserve(20000);
        QObject::connect(device, &ZImageSource::imageReady, device, [&](const ZImage &image) {
            // Stamps arrive cut to 32 bits of ns: fine for delays below 4 s.
            const quint32 now = quint32(PylonEmu::cameraClock());
            const quint32 stamp = quint32(image.metaInformation().value(QStringLiteral("ChunkTimestamp")).toInt());
            seen.push_back(double(quint32(now - stamp)) / 1e6);
            ++frames;
        }, Qt::DirectConnection);
        QElapsedTimer timer;
        timer.start();
        device->startStream();
        QThread::msleep(3000);
        device->stopStream();
        seconds += timer.elapsed() / 1000.0;
        const PylonEmu::StreamStats stats = PylonEmu::streamStats("BENCH");
        delivered += frames;
        dropped += double(device->grabThread()->framesDropped());
        lost += double(stats.lostAtCamera);
        produced += double(stats.produced);
        delays.insert(delays.end(), seen.begin(), seen.end());
        delete device;
    }
    state.counters["camera fps"] = produced / seconds;
    state.counters["delivered fps"] = delivered / seconds;
    state.counters["dropped at queue"] = dropped / double(state.iterations());
    state.counters["lost at camera"] = lost / double(state.iterations());
    if (!delays.empty()) {
        std::sort(delays.begin(), delays.end());
        state.counters["delay p50 ms"] = delays[delays.size() / 2];
        state.counters["delay p99 ms"] = delays[std::min(delays.size() - 1, delays.size() * 99 / 100)];
    }
}

// Median time of one call, in nanoseconds.
template <typename F>
double medianNs(F f, int runs = 41)
{
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        const auto a = std::chrono::steady_clock::now();
        f();
        t.push_back(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - a).count());
    }
    std::nth_element(t.begin(), t.begin() + runs / 2, t.end());
    return t[size_t(runs / 2)];
}

} // namespace

BENCHMARK(BM_Memcpy)->Arg(kW * kH)->Arg(kW * kH * 3)->Arg(kW * kH * 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Convert)
    ->ArgNames({"type", "demosaic"})
    ->Args({PixelType_BayerBG8, 0})
    ->Args({PixelType_BayerBG8, 1})
    ->Args({PixelType_BayerGR8, 0})
    ->Args({PixelType_BayerRG8, 0})
    ->Args({PixelType_BayerGB8, 0})
    ->Args({PixelType_BayerGB12, 0})
    ->Args({PixelType_BayerGB12Packed, 0})
    ->Args({PixelType_Mono8, 0})
    ->Args({PixelType_Mono12, 0})
    ->Args({PixelType_RGB8packed, 0})
    ->Args({PixelType_BGR8packed, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EndToEnd)
    ->ArgNames({"width", "height", "fps"})
    ->Args({kW, kH, 0})
    ->Args({640, 480, 30})
    ->Args({640, 480, 200})
    ->Args({kW, kH, 30})
    ->Args({kW, kH, 200})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // As the program starts the image library: the demosaic may use threads.
    ZDIP::initDIP(true);
    Pylon::PylonInitialize();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The bound: the 8-bit Bayer copy within twice a memcpy of the frame.
    CPylonImage source = makeSource(PixelType_BayerBG8);
    CImageFormatConverter converter;
    ZImage target;
    std::vector<std::uint8_t> dst(source.GetImageSize());
    ZPFrameConverter::convert(converter, source, target);
    const double copy = medianNs([&] { benchmark::DoNotOptimize(ZPFrameConverter::convert(converter, source, target).constData()); });
    const double plain = medianNs([&] {
        std::memcpy(dst.data(), source.GetBuffer(), dst.size());
        benchmark::ClobberMemory();
    });
    const double ratio = copy / plain;
    std::printf("BayerBG8 copy %.3f ms, memcpy %.3f ms, ratio %.2f (bound 2.00): %s\n", copy / 1e6, plain / 1e6,
                ratio, ratio <= 2.0 ? "within" : "OUTSIDE");
    Pylon::PylonTerminate(true);
    return ratio <= 2.0 ? 0 : 1;
}
