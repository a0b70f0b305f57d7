// Starts crash reporting and then fails the way its first argument says,
// so the test can look at the report and the exit status from outside.
//   zcrash_child <mode> <handler> <database> <breadcrumbs> <attachment>
// Prints "handler <pid>" once the handler runs.
#include <ZCrash.h>

#include <crashpad/CrashpadClient.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace {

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

[[gnu::noinline]] void throwFromThread()
{
    throw std::runtime_error("boom");
}

bool waitGone(pid_t pid)
{
    for (int i = 0; i < 200; ++i) {
        if (kill(pid, 0) != 0)
            return true;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const std::size_t paren = text.rfind(')');
        if (paren != std::string::npos && paren + 2 < text.size() && text[paren + 2] == 'Z')
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: zcrash_child <mode> <handler> <database> <breadcrumbs> <attachment>\n");
        return 2;
    }
    const std::string mode = argv[1];
    ZCrash::Settings settings;
    settings.handlerPath = argv[2];
    settings.databasePath = argv[3];
    // "raw" holds bytes that are no UTF-8: a surrogate, an overlong form,
    // one above U+10FFFF and a stray byte.
    settings.annotations = {{"product", "Zorvan Studio"}, {"version", "0.1.0"}, {"a", "1"}, {"a", "2"},
                            {"raw", "\xed\xa0\x80|\xe0\x80\x80|\xf4\x90\x80\x80|\xff|ok"}};
    settings.attachments = {argv[5]};
    settings.breadcrumbsPath = argv[4];
    settings.breadcrumbCapacity = 4;
    std::ofstream(argv[5]) << "written before start\n";
    if (!ZCrash::start(settings)) {
        std::printf("start failed: %s\n", ZCrash::lastError().c_str());
        return 3;
    }
    std::printf("handler %d\n", crashpad::CrashpadClient::HandlerPid());
    std::fflush(stdout);

    for (int i = 1; i <= 6; ++i)
        ZCrash::breadcrumb("step " + std::to_string(i));
    // The report must hold the attachment as it is at the failure.
    std::ofstream(argv[5]) << "written before the failure\n";
    std::atexit(atExitMarker);

    if (mode == "exception") {
        std::thread([] {
            ZCrash::registerThread();
            ZCrash::breadcrumb("thread throws");
            throwFromThread();
        }).join();
    } else if (mode == "segv") {
        ZCrash::breadcrumb("about to crash");
        crashWithSegv();
    } else if (mode == "segv-thread") {
        std::thread([] {
            ZCrash::breadcrumb("thread crashes");
            crashWithSegv();
        }).join();
    } else if (mode == "segv-two-threads") {
        // The second fault comes while the first one is being reported; it
        // must not end the process before that report is done.
        ZCrash::breadcrumb("two threads crash");
        std::thread first([] { crashWithSegv(); });
        std::thread second([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            crashWithSegv();
        });
        first.join();
        second.join();
    } else if (mode == "stack-overflow") {
        ZCrash::breadcrumb("about to overflow");
        std::printf("%d\n", recurse(0));
    } else if (mode == "abort") {
        ZCrash::breadcrumb("about to abort");
        std::abort();
    } else if (mode == "hung-handler" || mode == "dead-handler") {
        const pid_t handler = crashpad::CrashpadClient::HandlerPid();
        if (mode == "hung-handler") {
            kill(handler, SIGSTOP);
        } else {
            kill(handler, SIGKILL);
            if (!waitGone(handler))
                return 4;
        }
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
        std::printf("second start %d started %d error '%s'\n", int(again), int(ZCrash::isStarted()),
                    ZCrash::lastError().c_str());
        return 0;
    }
    std::fprintf(stderr, "zcrash_child: unexpected return in mode %s\n", mode.c_str());
    return 5;
}
