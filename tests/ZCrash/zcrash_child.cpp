// Starts crash reporting and then fails the way its first argument says,
// so the test can look at the report and the exit status from outside.
//   zcrash_child <mode> <handler> <database> <breadcrumbs> <attachment>
// Prints "handler <pid>" once the handler runs, "warning <text>" when the
// start left something out, and "crashing thread <tid>" before a thread
// writes its last breadcrumb and fails.
#include <ZCrash.h>

#include <crashpad/CrashpadClient.h>

#include <atomic>
#include <cfenv>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Once set, every allocation through operator new fails, as on an
// exhausted heap.
std::atomic<bool> heapExhausted{false};

} // namespace

// Not inlined into its callers, where the compiler would take the free()
// below for a mismatch.
[[gnu::noinline]] void *operator new(std::size_t size)
{
    if (heapExhausted.load())
        throw std::bad_alloc();
    if (void *memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

[[gnu::noinline]] void operator delete(void *memory) noexcept
{
    std::free(memory);
}

[[gnu::noinline]] void operator delete(void *memory, std::size_t) noexcept
{
    std::free(memory);
}

namespace {

std::mutex printMutex;

void say(const std::string &line)
{
    std::lock_guard<std::mutex> lock(printMutex);
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void sayCrashing()
{
    say("crashing thread " + std::to_string(long(syscall(SYS_gettid))));
}

void atExitMarker()
{
    std::printf("atexit marker\n");
    std::fflush(stdout);
}

// Kept out of the compiler's sight, so the store stays a real fault.
volatile std::uintptr_t badAddress = 8;

[[gnu::noinline]] void crashWithSegv()
{
    *reinterpret_cast<volatile int *>(badAddress) = 42;
}

// Endless recursion: only a handler on an alternate stack can report it.
volatile int recursionLimit = -1; // never reached

[[gnu::noinline]] int recurse(int depth)
{
    if (depth == recursionLimit)
        return 0;
    volatile char frame[512];
    frame[0] = char(depth);
    return recurse(depth + 1) + frame[0];
}

volatile double zero = 0.0;
volatile double quotient = 0.0;

[[gnu::noinline]] void divideByZero()
{
    feenableexcept(FE_DIVBYZERO);
    quotient = 1.0 / zero;
}

[[gnu::noinline]] void throwFromHere()
{
    throw std::runtime_error("boom");
}

[[gnu::noinline]] void throwWithHeapExhausted(const std::runtime_error &error)
{
    heapExhausted = true;
    throw error;
}

// Breadcrumbs from a thread that keeps working while another one fails.
[[gnu::noinline]] void writerLoop(int index, std::atomic<int> &written)
{
    for (int n = 0;; ++n) {
        ZCrash::breadcrumb("writer " + std::to_string(index) + " line " + std::to_string(n));
        written.fetch_add(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Waits until the watching thread has started a new handler.
int waitForRestart(int old)
{
    for (int i = 0; i < 1200; ++i) {
        const int now = crashpad::CrashpadClient::HandlerPid();
        if (now > 0 && now != old)
            return now;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
}

// The ways to fail that the scenario table runs; each writes its last
// breadcrumb just before it fails.
bool fail(const std::string &mode)
{
    if (mode == "segv") {
        sayCrashing();
        ZCrash::breadcrumb("about to crash");
        crashWithSegv();
    } else if (mode == "segv-thread") {
        std::thread([] {
            sayCrashing();
            ZCrash::breadcrumb("thread crashes");
            crashWithSegv();
        }).join();
    } else if (mode == "overflow") {
        sayCrashing();
        ZCrash::breadcrumb("about to overflow");
        std::printf("%d\n", recurse(0));
    } else if (mode == "overflow-thread") {
        std::thread([] {
            ZCrash::registerThread();
            sayCrashing();
            ZCrash::breadcrumb("thread overflows");
            std::printf("%d\n", recurse(0));
        }).join();
    } else if (mode == "abort") {
        sayCrashing();
        ZCrash::breadcrumb("about to abort");
        std::abort();
    } else if (mode == "fpe") {
        sayCrashing();
        ZCrash::breadcrumb("about to divide by zero");
        divideByZero();
    } else if (mode == "exception") {
        sayCrashing();
        ZCrash::breadcrumb("main throws");
        throwFromHere();
    } else if (mode == "exception-thread") {
        std::thread([] {
            ZCrash::registerThread();
            sayCrashing();
            ZCrash::breadcrumb("thread throws");
            throwFromHere();
        }).join();
    } else if (mode == "heap-exhausted") {
        const std::runtime_error error("the heap ran out while this exception was on its way");
        sayCrashing();
        ZCrash::breadcrumb("heap runs out");
        throwWithHeapExhausted(error);
    } else if (mode == "two-threads") {
        // Both fault at once; the second fault comes while the first one
        // is being reported and must not end the process before that
        // report is done.
        ZCrash::breadcrumb("two threads crash");
        std::atomic<int> ready{0};
        const auto crasher = [&ready] {
            sayCrashing();
            ready.fetch_add(1);
            while (ready.load() < 2) {
            }
            crashWithSegv();
        };
        std::thread first(crasher);
        std::thread second(crasher);
        first.join();
        second.join();
    } else if (mode == "writers") {
        std::atomic<int> written{0};
        for (int i = 0; i < 4; ++i)
            std::thread(writerLoop, i, std::ref(written)).detach();
        while (written.load() < 40)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        sayCrashing();
        ZCrash::breadcrumb("crash while others write");
        crashWithSegv();
    } else if (mode == "handler-killed" || mode == "handler-stopped") {
        const int old = crashpad::CrashpadClient::HandlerPid();
        if (old <= 0) // kill() would take -1 for every process we may signal
            return false;
        kill(old, mode == "handler-killed" ? SIGKILL : SIGTERM);
        const int fresh = waitForRestart(old);
        if (fresh < 0)
            return false;
        say("handler " + std::to_string(fresh));
        sayCrashing();
        ZCrash::breadcrumb("after the restart");
        crashWithSegv();
    } else {
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: zcrash_child <mode> <handler> <database> <breadcrumbs> <attachment>\n");
        return 2;
    }
    umask(022);
    const std::string mode = argv[1];
    ZCrash::Settings settings;
    settings.handlerPath = argv[2];
    settings.databasePath = argv[3];
    // "raw" holds bytes that are no UTF-8: a surrogate, an overlong form,
    // one above U+10FFFF and a stray byte.
    settings.annotations = {{"product", "Zorvan Studio"}, {"version", "0.1.0"}, {"a", "1"}, {"a", "2"},
                            {"raw", "\xed\xa0\x80|\xe0\x80\x80|\xf4\x90\x80\x80|\xff|ok"},
                            {"key=with=equals", "value=too"}, {"", "orphan value"}};
    // Far beyond what one command-line argument may hold.
    if (mode == "inspect")
        settings.annotations.emplace_back("big", std::string(1024 * 1024, 'x'));
    settings.attachments = {argv[5]};
    settings.breadcrumbsPath = argv[4];
    settings.breadcrumbCapacity = 4;
    std::ofstream(argv[5]) << "written before start\n";

    const std::filesystem::path handlerCopy = std::filesystem::path(argv[3]).parent_path() / "handler-copy";
    if (mode == "restart-fails") {
        // A handler that can be taken away once it runs.
        std::filesystem::copy_file(argv[2], handlerCopy);
        settings.handlerPath = handlerCopy;
    }
    if (!ZCrash::start(settings)) {
        std::printf("start failed: %s\n", ZCrash::lastError().c_str());
        return 3;
    }
    say("handler " + std::to_string(crashpad::CrashpadClient::HandlerPid()));
    if (!ZCrash::lastError().empty())
        say("warning " + ZCrash::lastError());

    for (int i = 1; i <= 6; ++i)
        ZCrash::breadcrumb("step " + std::to_string(i));
    // The report must hold the attachment as it is at the failure.
    std::ofstream(argv[5]) << "written before the failure\n";
    std::atexit(atExitMarker);

    if (fail(mode)) {
        std::fprintf(stderr, "zcrash_child: still running after mode %s\n", mode.c_str());
        return 5;
    }
    if (mode == "start-only") {
        return 0;
    } else if (mode == "inspect") {
        // The test looks at the running handler, then asks for a report.
        std::string line;
        std::getline(std::cin, line);
        crashpad::NativeCPUContext context;
        crashpad::CaptureContext(&context);
        say(crashpad::CrashpadClient::DumpWithoutCrash(&context, "inspected") ? "dumped" : "not dumped");
        return 0;
    } else if (mode == "restart-fails") {
        std::filesystem::remove(handlerCopy);
        const int old = crashpad::CrashpadClient::HandlerPid();
        if (old <= 0)
            return 4;
        kill(old, SIGKILL);
        for (int i = 0; i < 1200 && ZCrash::lastError().rfind("crashpad could not restart", 0) != 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        say("restart error " + ZCrash::lastError());
        return 0;
    } else if (mode == "hung-handler") {
        const int handler = crashpad::CrashpadClient::HandlerPid();
        if (handler <= 0)
            return 4;
        kill(handler, SIGSTOP);
        crashWithSegv();
    } else if (mode == "forked-child") {
        // The child inherits our signal handlers and the handler's socket,
        // but the handler reports only the process that started it.
        const pid_t child = fork();
        if (child == 0)
            crashWithSegv();
        int status = 0;
        waitpid(child, &status, 0);
        std::printf("forked child signal %d\n", WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        return 0;
    } else if (mode == "restart") {
        // A second start changes nothing, whatever it is given.
        ZCrash::Settings other;
        other.handlerPath = "/nonexistent/handler";
        other.databasePath = std::string(argv[3]) + "/other";
        other.breadcrumbsPath = std::string(argv[4]) + ".other";
        other.breadcrumbCapacity = 1;
        const bool again = ZCrash::start(other);
        ZCrash::breadcrumb("after second start");
        std::printf("second start %d started %d\n", int(again), int(ZCrash::isStarted()));
        return 0;
    }
    std::fprintf(stderr, "zcrash_child: unexpected return in mode %s\n", mode.c_str());
    return 5;
}
