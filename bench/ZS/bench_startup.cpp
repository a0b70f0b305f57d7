// Start of the program to its main window shown with an image open
// (offscreen), against a bare Qt program that shows a QMainWindow with the
// same image, in one run; and the memory each holds at that moment. Each
// program reports the steady-clock time of its first paint and its resident
// memory; the time counts from just before the process was spawned.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

// Spawns the two programs again and again with a private environment and works out when their
// window appeared. runOnce starts a process, waits for it to end and then reads the marker line it
// left in a file; measure turns that into the manual time of an iteration and keeps the samples in
// g_program and g_bare. main runs both programs once for warming up, lets the benchmarks fill the
// two lists, prints the medians from them and last removes the scratch folder that all runs share.
extern char **environ;

namespace {

// A field stays at -1 until it is measured. shownMs below 0 therefore means failure, even when
// exitMs is set because the process ended well but left no marker.
struct Sample
{
    double shownMs = -1;
    double exitMs = -1;
    double residentMiB = -1;
};

std::filesystem::path scratch()
{
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "bench_zs.XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in pattern, which is why it needs the
        // writable data() and why pattern is returned afterwards.
        if (!mkdtemp(pattern.data()))
            std::abort();
        return std::filesystem::path(pattern);
    }();
    return folder;
}

// On Linux the steady clock is the same for all processes, so a time printed by the child can be
// compared with one taken here.
long long steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// "... painted at <ns> ns, resident <KiB> KiB" somewhere in the file.
bool readMarker(const std::filesystem::path &file, long long *ns, long long *kib)
{
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const auto at = line.find("painted at ");
        if (at == std::string::npos)
            continue;
        // The first line with the marker decides, and text before the marker is allowed. Unless
        // both numbers parse the result is false, and the outputs must not be used.
        return std::sscanf(line.c_str() + at, "painted at %lld ns, resident %lld KiB", ns, kib) == 2;
    }
    return false;
}

Sample runOnce(const std::vector<std::string> &arguments, const std::filesystem::path &markerFile, bool markerOnStdout)
{
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        const std::string entry(*e);
        // Inherited values are dropped first, since a second entry of the same name might be
        // ignored. The first prefix has no equals sign, so it also catches QT_QPA_PLATFORMTHEME.
        if (entry.rfind("QT_QPA_PLATFORM", 0) == 0 || entry.rfind("HOME=", 0) == 0 || entry.rfind("XDG_", 0) == 0
            || entry.rfind("ZS_STARTUP_TRACE=", 0) == 0)
            continue;
        env.push_back(entry);
    }
    // The same home serves all runs, so what the warm-up run writes there is found by the measured
    // ones.
    const std::string home = (scratch() / "home").string();
    env.push_back("QT_QPA_PLATFORM=offscreen");
    env.push_back("QT_QPA_PLATFORMTHEME=");
    env.push_back("HOME=" + home);
    env.push_back("XDG_CONFIG_HOME=" + home + "/config");
    env.push_back("XDG_DATA_HOME=" + home + "/data");
    env.push_back("XDG_RUNTIME_DIR=" + home + "/runtime");
    if (!markerOnStdout)
        env.push_back("ZS_STARTUP_TRACE=" + markerFile.string());
    std::filesystem::create_directories(home + "/runtime");
    // Qt expects the runtime directory to be accessible to its owner alone and warns otherwise.
    std::filesystem::permissions(home + "/runtime", std::filesystem::perms::owner_all);
    // A marker left by the previous run would otherwise be taken for this one if the new process
    // wrote none.
    std::filesystem::remove(markerFile);

    // These arrays point into the strings of arguments and env, so neither may change before
    // posix_spawn returns. Both must end with a null pointer.
    std::vector<char *> argv, envp;
    for (const std::string &a : arguments)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string &e : env)
        envp.push_back(const_cast<char *>(e.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, markerOnStdout ? markerFile.c_str() : "/dev/null",
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

    Sample sample;
    // Taken right before the spawn, so that process creation and loading count as start time.
    const long long start = steadyNs();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return sample;
    int status = 0;
    // A crash or a non-zero exit code gives the empty sample, even if the window was shown.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return sample;
    sample.exitMs = double(steadyNs() - start) / 1e6;
    long long shown = 0, kib = 0;
    // Read only after the process has ended, when its output is complete.
    if (readMarker(markerFile, &shown, &kib)) {
        // A marker 250,000,000 ns after start gives 250 ms; 51,200 KiB gives 50 MiB.
        sample.shownMs = double(shown - start) / 1e6;
        sample.residentMiB = double(kib) / 1024.0;
    }
    return sample;
}

std::vector<std::string> programArguments()
{
    return {ZS_PROGRAM, "--quit-after=0", ZS_SAMPLE_IMAGE};
}

std::vector<std::string> bareArguments()
{
    return {ZS_BARE_VIEWER, ZS_SAMPLE_IMAGE};
}

std::vector<Sample> g_program, g_bare;

// The samples go to a global list because main needs them after the benchmark is over. The
// counters are means over that whole list, so with repetitions they include the earlier ones.
void measure(benchmark::State &state, bool program)
{
    std::vector<Sample> &samples = program ? g_program : g_bare;
    const std::filesystem::path marker = scratch() / (program ? "trace.txt" : "stdout.txt");
    for (auto _ : state) {
        const Sample s = program ? runOnce(programArguments(), marker, false) : runOnce(bareArguments(), marker, true);
        if (s.shownMs < 0) {
            // One failed start ends the benchmark before the counters are worked out; samples
            // already taken stay in the list.
            state.SkipWithError("the program did not report its window");
            return;
        }
        samples.push_back(s);
        state.SetIterationTime(s.shownMs / 1000.0);
    }
    double resident = 0, exit = 0;
    for (const Sample &s : samples) {
        resident += s.residentMiB;
        exit += s.exitMs;
    }
    const double n = double(samples.size());
    state.counters["resident_MiB"] = resident / n;
    state.counters["start_to_exit_ms"] = exit / n;
}

void BM_ProgramStartToWindowShown(benchmark::State &state)
{
    measure(state, true);
}

void BM_BareQtStartToWindowShown(benchmark::State &state)
{
    measure(state, false);
}

// Manual time is needed because the wall time of an iteration also covers the process's exit. The
// fixed count makes the library skip its search for a suitable number of iterations.
BENCHMARK(BM_ProgramStartToWindowShown)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareQtStartToWindowShown)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

// Sorts its own copy. Fifteen values give the one at index 7; an even count gives the upper of the
// two middle ones. Empty input gives 0, which main checks before dividing.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double medianOf(const std::vector<Sample> &samples, double Sample::*field)
{
    std::vector<double> values;
    for (const Sample &s : samples)
        values.push_back(s.*field);
    return median(values);
}

} // namespace

int main(int argc, char **argv)
{
    // The first start of the program is its first launch; measure later ones.
    runOnce(programArguments(), scratch() / "warm.txt", false);
    // The result is dropped, so this run enters neither the counters nor the medians.
    runOnce(bareArguments(), scratch() / "warm-bare.txt", true);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double programShown = medianOf(g_program, &Sample::shownMs);
    const double bareShown = medianOf(g_bare, &Sample::shownMs);
    const double programResident = medianOf(g_program, &Sample::residentMiB);
    const double bareResident = medianOf(g_bare, &Sample::residentMiB);
    std::printf("median start to window shown: program %.1f ms, bare Qt %.1f ms, ratio %.2f\n", programShown,
                bareShown, bareShown > 0 ? programShown / bareShown : 0.0);
    std::printf("median resident memory when shown: program %.1f MiB, bare Qt %.1f MiB, ratio %.2f\n",
                programResident, bareResident, bareResident > 0 ? programResident / bareResident : 0.0);
    std::filesystem::remove_all(scratch());
    return 0;
}
