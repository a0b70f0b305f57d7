// The scripting runtime in one run: the worker's start (cold, then warm), a
// NumPy invert filter on a 2448 x 2048 colour image through the runtime
// against the same statement in a plain python3.11 process and against one
// memcpy of the image (the floor of any hand-over), and the largest gap
// between the ticks of a 5 ms timer of this thread while a 10 s script runs.
// Prints the ratios and whether each goal is met at the end.

#include <ZScriptDescription.h>
#include <ZWorkerPythonRuntime.h>

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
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
ZScriptSpec longSpec;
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

ZScriptSpec writeScript(const QString &name, const QByteArray &source)
{
    const QString path = workDir->filePath(name);
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        return ZScriptSpec();
    script.write(source);
    script.close();
    return ZScriptSpec::fromFile(path, name.toUtf8());
}

// Waits, in an event loop of this thread, for the run's result.
ZScriptResult waitFor(quint64 run)
{
    ZScriptResult out;
    QEventLoop loop;
    const auto c = QObject::connect(runtime, &ZScriptRuntime::runFinished, &loop,
                                    [&](quint64 id, const ZScriptResult &r) {
                                        if (id == run) {
                                            out = r;
                                            loop.quit();
                                        }
                                    });
    loop.exec();
    QObject::disconnect(c);
    return out;
}

// From start() to the worker's first answer.
double startWorker(QString *error)
{
    QEventLoop loop;
    bool ok = false;
    const auto a = QObject::connect(runtime, &ZWorkerPythonRuntime::started, &loop, [&] {
        ok = true;
        loop.quit();
    });
    const auto b = QObject::connect(runtime, &ZWorkerPythonRuntime::startFailed, &loop, [&](const QString &why) {
        *error = why;
        loop.quit();
    });
    QElapsedTimer clock;
    clock.start();
    runtime->start();
    loop.exec();
    const double s = clock.nsecsElapsed() / 1e9;
    QObject::disconnect(a);
    QObject::disconnect(b);
    return ok ? s : -1;
}

void stopWorker()
{
    if (!runtime->workerPid())
        return;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!runtime->workerPid())
            loop.quit();
    });
    poll.start(1);
    runtime->stop();
    loop.exec();
}

void BM_WorkerStartCold(benchmark::State &state)
{
    for (auto _ : state) {
        QString error;
        const double s = startWorker(&error);
        if (s < 0) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        state.SetIterationTime(s);
        samples["cold"].push_back(s);
    }
}
BENCHMARK(BM_WorkerStartCold)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_WorkerStartWarm(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        stopWorker();
        state.ResumeTiming();
        QString error;
        const double s = startWorker(&error);
        if (s < 0) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        state.SetIterationTime(s);
        samples["warm"].push_back(s);
    }
}
BENCHMARK(BM_WorkerStartWarm)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ConsoleLine(benchmark::State &state)
{
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        waitFor(runtime->push(QStringLiteral("x = sum(range(10))")));
        const double s = clock.nsecsElapsed() / 1e9;
        state.SetIterationTime(s);
        samples["console"].push_back(s);
    }
}
BENCHMARK(BM_ConsoleLine)->Iterations(50)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_MemcpyImage(benchmark::State &state)
{
    const QImage source = testImage();
    QImage target(width, height, QImage::Format_RGB888);
    std::memset(target.bits(), 0, size_t(target.sizeInBytes()));
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        std::memcpy(target.bits(), source.constBits(), size_t(source.sizeInBytes()));
        benchmark::ClobberMemory();
        const double s = clock.nsecsElapsed() / 1e9;
        state.SetIterationTime(s);
        samples["memcpy"].push_back(s);
    }
}
BENCHMARK(BM_MemcpyImage)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FilterNumpyInvert(benchmark::State &state)
{
    const QImage image = testImage();
    // The first run imports NumPy and maps the segment: not timed.
    const ZScriptResult first = waitFor(runtime->runFilter(invertSpec, image));
    if (!first.ok) {
        state.SkipWithError(qPrintable(first.error));
        return;
    }
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const ZScriptResult r = waitFor(runtime->runFilter(invertSpec, image));
        const double s = clock.nsecsElapsed() / 1e9;
        if (!r.ok || r.image.size() != image.size()) {
            state.SkipWithError(qPrintable(r.error));
            return;
        }
        state.SetIterationTime(s);
        samples["filter"].push_back(s);
    }
}
BENCHMARK(BM_FilterNumpyInvert)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The peer: the same statement on an array of the same shape in a plain
// interpreter, timed inside that process, one run per line it is sent.
void BM_PlainPythonNumpyInvert(benchmark::State &state)
{
    QProcess python;
    python.start(QStringLiteral(ZS_PYTHON_EXECUTABLE), {QStringLiteral("-I"), QStringLiteral("-c"), QStringLiteral(
        "import sys, time, numpy\n"
        "a = (numpy.arange(%1 * %2 * 3, dtype=numpy.uint32) % 256).astype(numpy.uint8).reshape(%2, %1, 3)\n"
        "a[...] = 255 - a\n"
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
    python.closeWriteChannel();
    python.waitForFinished(30000);
}
BENCHMARK(BM_PlainPythonNumpyInvert)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// A 10 s script (busy, in its worker) while a 5 ms timer ticks on this thread.
void BM_TimerGapWhileAScriptRuns(benchmark::State &state)
{
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        qint64 largest = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            largest = std::max(largest, now - last);
            last = now;
        });
        ticker.start(5);
        const ZScriptResult r = waitFor(runtime->runFilter(longSpec, QImage(64, 64, QImage::Format_Grayscale8)));
        if (!r.ok) {
            state.SkipWithError(qPrintable(r.error));
            return;
        }
        const double s = largest / 1e9;
        state.SetIterationTime(s);
        samples["gap"].push_back(s);
        samples["long"].push_back(clock.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_TimerGapWhileAScriptRuns)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

const char *verdict(bool met)
{
    return met ? "met" : "NOT met";
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    workDir = new QTemporaryDir;
    invertSpec = writeScript(QStringLiteral("invert.py"),
                             "# zs.kind: filter\ndef process(img):\n    a = img.array()\n    a[...] = 255 - a\n");
    longSpec = writeScript(QStringLiteral("ten_seconds.py"),
                           "import time\ndef process(img):\n    end = time.time() + 10\n"
                           "    while time.time() < end:\n        pass\n");
    runtime = new ZWorkerPythonRuntime(ZPythonEnvironment::bundled());

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double filter = median(samples["filter"]), plain = median(samples["plain"]);
    const double copy = median(samples["memcpy"]);
    std::printf("\nworker start: cold %.1f ms, warm %.1f ms (median of %zu); one console line: %.1f us\n",
                median(samples["cold"]) * 1e3, median(samples["warm"]) * 1e3, samples["warm"].size(),
                median(samples["console"]) * 1e6);
    if (filter > 0 && plain > 0 && copy > 0) {
        const double overhead = (filter - plain) / copy;
        std::printf("NumPy invert of %dx%d RGB (median of 5): through the program %.2f ms, plain python3.11 %.2f ms, "
                    "ratio %.2f\n", width, height, filter * 1e3, plain * 1e3, filter / plain);
        std::printf("program minus plain python: %.2f ms = %.2f memcpy of the image (memcpy %.2f ms); "
                    "goal at most 2: %s\n", (filter - plain) * 1e3, overhead, copy * 1e3, verdict(overhead <= 2.0));
    }
    if (!samples["gap"].empty()) {
        const double gap = samples["gap"].front();
        std::printf("largest gap between 5 ms timer ticks while a %.1f s script ran: %.1f ms (%.1f ticks); "
                    "goal under 20 ms: %s\n", samples["long"].front(), gap * 1e3, gap / 0.005, verdict(gap < 0.020));
    }
    ZWorkerPythonRuntime::shutdownInterpreter();
    delete runtime;
    delete workDir;
    return 0;
}
