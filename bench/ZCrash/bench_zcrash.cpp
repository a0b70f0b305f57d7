// Cost of crash reporting: ZCrash::start until the handler is ready, one
// breadcrumb with a full ring of 64 lines, and the handler's memory and
// time for one report.
#include <ZCrash.h>

#include <crashpad/CrashpadClient.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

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

// start succeeds once per process, so each run is a fresh child that
// times its own start and hands the time back through a pipe.
void BM_Start(benchmark::State &state)
{
    const ZCrash::Settings settings = settingsFor("start");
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
    }
}
BENCHMARK(BM_Start)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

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
    for (auto _ : state)
        ZCrash::breadcrumb(text);
}
BENCHMARK(BM_Breadcrumb)->Unit(benchmark::kMicrosecond);

// One report written without a crash; the handler's peak resident memory
// (VmHWM) before and after it.
void BM_HandlerReport(benchmark::State &state)
{
    if (!startHere()) {
        state.SkipWithError(ZCrash::lastError().c_str());
        return;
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
    state.counters["handler_VmHWM_idle_KiB"] = double(idle);
    state.counters["handler_VmHWM_KiB"] = double(statusKiB(handler, "VmHWM:"));
}
BENCHMARK(BM_HandlerReport)->Unit(benchmark::kMillisecond)->Iterations(10);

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
