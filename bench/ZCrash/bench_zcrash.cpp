// Cost of crash reporting, each against a floor measured in the same run:
//   ZCrash::start until the handler is ready    vs  starting and reaping /bin/true
//   one crash, from the fault until the exit    vs  the same fault without crash reporting
//   one breadcrumb with a full ring of 64 lines vs  writing those lines aside and renaming them
// and the handler's memory and time for one report taken without a crash.
#include <ZCrash.h>

#include <crashpad/CrashpadClient.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

std::filesystem::path scratch()
{
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "bench_zcrash.XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        return std::filesystem::path(pattern);
    }();
    return folder;
}

ZCrash::Settings settingsFor(const std::string &name)
{
    ZCrash::Settings settings;
    settings.handlerPath = ZS_CRASH_HANDLER;
    settings.databasePath = scratch() / name / "db";
    settings.annotations = {{"product", "Zorvan Studio"}, {"version", "0.1.0"}, {"revision", "bench"},
                            {"brand", "zorvan"}};
    settings.breadcrumbsPath = scratch() / name / "breadcrumbs.txt";
    settings.breadcrumbCapacity = 64;
    return settings;
}

double monotonicSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

long statusKiB(int pid, const std::string &field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, field.size(), field) == 0)
            return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
    }
    return -1;
}

// Floors, in seconds per iteration, for the ratios of the benchmarks that
// follow them.
double spawnFloor = 0;
double crashFloor = 0;
double breadcrumbFloor = 0;

double secondsPerIteration(const benchmark::State &state, double total)
{
    return state.iterations() ? total / double(state.iterations()) : 0;
}

void BM_SpawnTrue(benchmark::State &state)
{
    char *argv[] = {const_cast<char *>("/bin/true"), nullptr};
    double total = 0;
    for (auto _ : state) {
        const double begin = monotonicSeconds();
        pid_t child = -1;
        if (posix_spawn(&child, argv[0], nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("posix_spawn");
            break;
        }
        waitpid(child, nullptr, 0);
        const double seconds = monotonicSeconds() - begin;
        state.SetIterationTime(seconds);
        total += seconds;
    }
    spawnFloor = secondsPerIteration(state, total);
}
BENCHMARK(BM_SpawnTrue)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

// start succeeds once per process, so each run is a fresh child that
// times its own start and hands the time back through a pipe.
void BM_Start(benchmark::State &state)
{
    const ZCrash::Settings settings = settingsFor("start");
    double total = 0;
    for (auto _ : state) {
        int pipeFds[2];
        if (pipe(pipeFds) != 0) {
            state.SkipWithError("pipe");
            break;
        }
        const pid_t child = fork();
        if (child == 0) {
            close(pipeFds[0]);
            const auto begin = std::chrono::steady_clock::now();
            const bool ok = ZCrash::start(settings);
            const double seconds =
                ok ? std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count() : -1.0;
            (void)!write(pipeFds[1], &seconds, sizeof seconds);
            _exit(0);
        }
        close(pipeFds[1]);
        double seconds = -1.0;
        const bool got = read(pipeFds[0], &seconds, sizeof seconds) == ssize_t(sizeof seconds);
        close(pipeFds[0]);
        waitpid(child, nullptr, 0);
        if (!got || seconds < 0) {
            state.SkipWithError("start failed");
            break;
        }
        state.SetIterationTime(seconds);
        total += seconds;
    }
    const double perStart = secondsPerIteration(state, total);
    state.counters["ratio_to_spawn_true"] = spawnFloor > 0 ? perStart / spawnFloor : 0;
}
BENCHMARK(BM_Start)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

volatile std::uintptr_t badAddress = 8;

// A child that faults (with crash reporting started, or not) and hands back
// the moment of the fault; the time runs until the parent has reaped it.
double crashToExit(bool reporting, int index)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        if (reporting && !ZCrash::start(settingsFor("crash" + std::to_string(index))))
            _exit(3);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        const double now = monotonicSeconds();
        (void)!write(pipeFds[1], &now, sizeof now);
        *reinterpret_cast<volatile int *>(badAddress) = 42;
        _exit(4);
    }
    close(pipeFds[1]);
    double fault = -1;
    const bool got = read(pipeFds[0], &fault, sizeof fault) == ssize_t(sizeof fault);
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    const double end = monotonicSeconds();
    if (!got || !WIFSIGNALED(status))
        return -1;
    return end - fault;
}

void BM_CrashWithoutReporting(benchmark::State &state)
{
    double total = 0;
    for (auto _ : state) {
        const double seconds = crashToExit(false, 0);
        if (seconds < 0) {
            state.SkipWithError("the child did not crash");
            break;
        }
        state.SetIterationTime(seconds);
        total += seconds;
    }
    crashFloor = secondsPerIteration(state, total);
}
BENCHMARK(BM_CrashWithoutReporting)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_CrashToExit(benchmark::State &state)
{
    if (ZCrash::isStarted()) {
        state.SkipWithError("crash reporting already runs in this process");
        return;
    }
    double total = 0;
    int index = 0;
    for (auto _ : state) {
        const double seconds = crashToExit(true, ++index);
        if (seconds < 0) {
            state.SkipWithError("the child did not crash");
            break;
        }
        state.SetIterationTime(seconds);
        total += seconds;
    }
    const double perCrash = secondsPerIteration(state, total);
    state.counters["ratio_to_bare_crash"] = crashFloor > 0 ? perCrash / crashFloor : 0;
}
BENCHMARK(BM_CrashToExit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// What a breadcrumb has to do at the least: the ring's bytes written into a
// file beside the breadcrumbs file and renamed over it.
void BM_RewriteFloor(benchmark::State &state)
{
    const std::filesystem::path file = scratch() / "floor.txt";
    const std::filesystem::path aside = scratch() / "floor.txt.new";
    std::string ring;
    for (int i = 0; i < 64; ++i)
        ring += "2026-12-26 12:00:00.000  ZMGui: placed a measurement of kind segment on image 3\n";
    double total = 0;
    for (auto _ : state) {
        const double begin = monotonicSeconds();
        const int fd = open(aside.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0 || write(fd, ring.data(), ring.size()) != ssize_t(ring.size())) {
            state.SkipWithError("write");
            break;
        }
        close(fd);
        std::filesystem::rename(aside, file);
        const double seconds = monotonicSeconds() - begin;
        state.SetIterationTime(seconds);
        total += seconds;
    }
    breadcrumbFloor = secondsPerIteration(state, total);
}
BENCHMARK(BM_RewriteFloor)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

bool startHere()
{
    static const bool started = ZCrash::start(settingsFor("main"));
    return started;
}

void BM_Breadcrumb(benchmark::State &state)
{
    if (!startHere()) {
        state.SkipWithError(ZCrash::lastError().c_str());
        return;
    }
    const std::string text = "ZMGui: placed a measurement of kind segment on image 3";
    for (int i = 0; i < 64; ++i)
        ZCrash::breadcrumb(text);
    double total = 0;
    for (auto _ : state) {
        const double begin = monotonicSeconds();
        ZCrash::breadcrumb(text);
        const double seconds = monotonicSeconds() - begin;
        state.SetIterationTime(seconds);
        total += seconds;
    }
    const double perLine = secondsPerIteration(state, total);
    state.counters["ratio_to_rewrite"] = breadcrumbFloor > 0 ? perLine / breadcrumbFloor : 0;
}
BENCHMARK(BM_Breadcrumb)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// One report written without a crash, with the given number of further
// threads waiting in the process (each one is frozen, read and walked); the
// handler's peak resident memory (VmHWM) before and after it.
void BM_HandlerReport(benchmark::State &state)
{
    if (!startHere()) {
        state.SkipWithError(ZCrash::lastError().c_str());
        return;
    }
    std::mutex mutex;
    std::condition_variable wake;
    bool done = false;
    std::vector<std::thread> waiting;
    for (int i = 0; i < state.range(0); ++i) {
        waiting.emplace_back([&] {
            std::unique_lock<std::mutex> lock(mutex);
            wake.wait(lock, [&] { return done; });
        });
    }
    const int handler = crashpad::CrashpadClient::HandlerPid();
    const long idle = statusKiB(handler, "VmHWM:");
    for (auto _ : state) {
        crashpad::NativeCPUContext context;
        crashpad::CaptureContext(&context);
        if (!crashpad::CrashpadClient::DumpWithoutCrash(&context, "benchmark")) {
            state.SkipWithError("dump failed");
            break;
        }
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    wake.notify_all();
    for (std::thread &thread : waiting)
        thread.join();
    state.counters["handler_VmHWM_idle_KiB"] = double(idle);
    state.counters["handler_VmHWM_KiB"] = double(statusKiB(handler, "VmHWM:"));
}
BENCHMARK(BM_HandlerReport)->Arg(0)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code error;
    std::filesystem::remove_all(scratch(), error);
    return 0;
}
