// Interpreter start, one console line and a NumPy invert filter on a
// 2448 x 2048 colour image through the embedded runtime, against the same
// NumPy operation in a plain python3.11 process and against one memcpy of the
// image (the floor of any hand-over). Prints the ratios at the end.

#include <ZScriptDescription.h>
#include <ZWorkerPythonRuntime.h>

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int width = 2448;
constexpr int height = 2048;

QTemporaryDir *workDir = nullptr;
ZWorkerPythonRuntime *runtime = nullptr;
ZScriptSpec invertSpec;
// Each benchmark appends under its own key and main reads the same keys. The library calls a
// benchmark again while it looks for an iteration count, so the samples of those trial runs are
// kept here too.
std::map<std::string, std::vector<double>> samples; // seconds per run

// Sorts its own copy, so the caller's samples keep their order. With an even count it takes the
// upper of the two middle values: 4, 1, 3, 2 gives 3. No samples give 0, which main takes as "did
// not run".
double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

QImage testImage()
{
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        uchar *row = image.scanLine(y);
        // Counts bytes, not pixels: 2448 * 3 = 7344 per row. The value wraps at 256, so byte 300
        // of row 10 is 310 & 0xff = 54.
        for (int x = 0; x < width * 3; ++x)
            row[x] = uchar((x + y) & 0xff);
    }
    return image;
}

void BM_InterpreterStart(benchmark::State &state)
{
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        QString error;
        if (!runtime->start(&error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        const double s = clock.nsecsElapsed() / 1e9;
        state.SetIterationTime(s);
        samples["start"].push_back(s);
    }
}
// Fixed at one iteration, since the library would otherwise repeat the loop and call start on a
// runtime that already runs. It is registered first, so an unfiltered run has the interpreter up
// before the console and filter benchmarks.
BENCHMARK(BM_InterpreterStart)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ConsoleLine(benchmark::State &state)
{
    QString out;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        runtime->push(QStringLiteral("x = sum(range(10))"), &out);
        const double s = clock.nsecsElapsed() / 1e9;
        state.SetIterationTime(s);
        samples["console"].push_back(s);
    }
}
BENCHMARK(BM_ConsoleLine)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_MemcpyImage(benchmark::State &state)
{
    const QImage source = testImage();
    QImage target(width, height, QImage::Format_RGB888);
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        // The target shares its pixels with no other image, so bits() makes no copy of its own
        // inside the timed span.
        std::memcpy(target.bits(), source.constBits(), size_t(source.sizeInBytes()));
        // Makes the compiler treat the copied bytes as read, so it cannot drop the memcpy.
        benchmark::ClobberMemory();
        const double s = clock.nsecsElapsed() / 1e9;
        state.SetIterationTime(s);
        samples["memcpy"].push_back(s);
    }
}
BENCHMARK(BM_MemcpyImage)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FilterNumpyInvert(benchmark::State &state)
{
    QImage image = testImage();
    int moved = 0;
    for (auto _ : state) {
        // constBits() does not detach, so looking at the address causes no copy by itself. A
        // different address after the run means that the image got a new buffer.
        const uchar *before = image.constBits();
        QElapsedTimer clock;
        clock.start();
        const ZScriptResult r = runtime->runFilter(invertSpec, image);
        const double s = clock.nsecsElapsed() / 1e9;
        if (!r.ok) {
            state.SkipWithError(qPrintable(r.error));
            return;
        }
        state.SetIterationTime(s);
        samples["filter"].push_back(s);
        moved += image.constBits() != before;
    }
    // Runs that had to copy the pixels first (they were still shared).
    state.counters["copied"] = moved;
}
BENCHMARK(BM_FilterNumpyInvert)->UseManualTime()->Unit(benchmark::kMillisecond);

// The peer: the same statement on an array of the same shape in a plain
// interpreter, timed inside that process, one run per line it is sent.
void BM_PlainPythonNumpyInvert(benchmark::State &state)
{
    QProcess python;
    // The script gets its size from the two arg calls, which makes the shape (2048, 2448, 3). It
    // builds the array before it reads a line, so neither that nor the process start is timed. The
    // flush matters: output to a pipe is buffered, and the parent would wait for a line still held
    // in the child.
    python.start(QStringLiteral(ZS_PYTHON_EXECUTABLE), {QStringLiteral("-I"), QStringLiteral("-c"), QStringLiteral(
        "import sys, time, numpy\n"
        "a = (numpy.arange(%1 * %2 * 3, dtype=numpy.uint32) % 256).astype(numpy.uint8).reshape(%2, %1, 3)\n"
        "for line in sys.stdin:\n"
        "    t = time.perf_counter()\n"
        "    a[...] = 255 - a\n"
        "    print(time.perf_counter() - t, flush=True)\n").arg(width).arg(height)});
    if (!python.waitForStarted(30000)) {
        state.SkipWithError("python3.11 did not start");
        return;
    }
    for (auto _ : state) {
        python.write("run\n");
        // One wake-up may bring only part of a line, so it waits until a whole one is there. The
        // wait also sends the buffered "run", as no event loop runs here.
        while (!python.canReadLine()) {
            if (!python.waitForReadyRead(60000)) {
                state.SkipWithError(python.readAllStandardError().constData());
                return;
            }
        }
        const double s = python.readLine().trimmed().toDouble();
        state.SetIterationTime(s);
        samples["plain"].push_back(s);
    }
    // End of input ends the script's loop, so the process leaves by itself.
    python.closeWriteChannel();
    python.waitForFinished(30000);
}
BENCHMARK(BM_PlainPythonNumpyInvert)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // Moves the standard paths to test locations, away from the user's own settings and data.
    QStandardPaths::setTestModeEnabled(true);
    workDir = new QTemporaryDir;
    const QString path = workDir->filePath(QStringLiteral("invert.py"));
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        return 1;
    script.write("# zs.kind: filter\ndef process(img):\n    a = img.array()\n    a[...] = 255 - a\n");
    // Closing flushes the script to disk before fromFile reads it.
    script.close();
    invertSpec = ZScriptSpec::fromFile(path, "invert.py");
    runtime = new ZWorkerPythonRuntime(ZPythonEnvironment::bundled());

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double filter = median(samples["filter"]), plain = median(samples["plain"]);
    const double copy = median(samples["memcpy"]);
    // A benchmark left out by a filter has a median of 0. Without all three values there is
    // nothing to compare, and the divisions below would have a zero divisor.
    if (filter > 0 && plain > 0 && copy > 0) {
        std::printf("interpreter start: %.1f ms; one console line: %.1f us\n", median(samples["start"]) * 1e3,
                    median(samples["console"]) * 1e6);
        std::printf("NumPy invert of %dx%d RGB: filter %.2f ms, plain python3.11 %.2f ms, ratio %.2f\n", width,
                    height, filter * 1e3, plain * 1e3, filter / plain);
        // With a filter at 12 ms, plain Python at 10 ms and a memcpy at 1 ms, this prints 2 ms of
        // overhead, or 2 copies.
        std::printf("filter overhead %.2f ms = %.2f copies of the image (memcpy %.2f ms)\n", (filter - plain) * 1e3,
                    (filter - plain) / copy, copy * 1e3);
    }
    ZWorkerPythonRuntime::shutdownInterpreter();
    delete runtime;
    delete workDir;
    return 0;
}
