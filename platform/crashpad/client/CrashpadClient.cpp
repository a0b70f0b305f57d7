#include <crashpad/CrashpadClient.h>

#include "DumpProtocol.h"
#include "HandlerSettings.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace crashpad {
namespace {

// Process-wide, as the signal handlers need them: the socket to the
// handler and the handler's pid, set once by a successful start. A restart
// puts the new socket on the same descriptor, so a signal handler never
// sees a descriptor that was closed and reused.
std::atomic<int> handlerSocket{-1};
std::atomic<int> handlerPid{-1};
// The thread that is reporting a fatal signal, so a second failing thread
// does not start a second report of the same crash.
std::atomic<pid_t> reportingThread{0};
std::atomic<int> dumpsInProgress{0};

constexpr int fatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
constexpr int handlerFd = 3;
constexpr std::size_t signalStackSize = 64 * 1024;
constexpr std::int64_t restartSpacingMs = 1000;
constexpr std::int64_t longestRestartPauseMs = 60000;

// Never destroyed: the watching thread may still run during exit.
struct ErrorState
{
    std::mutex mutex;
    std::string text;
};

ErrorState &errorState()
{
    static ErrorState *const state = new ErrorState;
    return *state;
}

void setHandlerError(const std::string &text)
{
    ErrorState &state = errorState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.text = text;
}

// What it takes to run the handler again.
struct Launch
{
    std::vector<std::string> words;
    std::string settings;
};

pid_t currentThreadId()
{
    return pid_t(syscall(SYS_gettid));
}

std::int64_t monotonicMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void sleepMs(std::int64_t ms)
{
    timespec pause{time_t(ms / 1000), long(ms % 1000) * 1000000L};
    while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
}

// True when fd turned ready for events (or hung up) before the deadline.
// Signal safe.
bool waitFor(int fd, short events, std::int64_t deadline)
{
    for (;;) {
        const std::int64_t left = deadline - monotonicMs();
        if (left <= 0)
            return false;
        pollfd entry{fd, events, 0};
        const int ready = poll(&entry, 1, int(left));
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

bool waitReadable(int fd, int timeoutMs)
{
    return waitFor(fd, POLLIN, monotonicMs() + timeoutMs);
}

// Sends one request with a fresh reply socket and waits a bounded time for
// the handler's answer. Only async-signal-safe calls.
bool sendRequest(const protocol::DumpRequest &request)
{
    const int socket = handlerSocket.load();
    if (socket < 0)
        return false;
    int reply[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, reply) != 0)
        return false;

    iovec data{const_cast<protocol::DumpRequest *>(&request), sizeof request};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];
    std::memset(control, 0, sizeof control);
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr *header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(header), &reply[1], sizeof(int));

    // Never block on a handler that stopped reading, never die of SIGPIPE
    // on one that is gone.
    ssize_t sent;
    do {
        sent = sendmsg(socket, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
    } while (sent < 0 && errno == EINTR);
    close(reply[1]);

    bool written = false;
    if (sent == ssize_t(sizeof request) && waitReadable(reply[0], protocol::dumpTimeoutMs)) {
        char answer = 0;
        ssize_t got;
        do {
            got = recv(reply[0], &answer, 1, MSG_DONTWAIT);
        } while (got < 0 && errno == EINTR);
        written = got == 1 && answer == 1;
    }
    close(reply[0]);
    return written;
}

void fillRequest(protocol::DumpRequest &request, protocol::DumpKind kind, const mcontext_t *context)
{
    std::memset(&request, 0, sizeof request);
    request.magic = protocol::requestMagic;
    request.kind = kind;
    request.pid = getpid();
    request.tid = currentThreadId();
    if (context)
        std::memcpy(&request.context, context, sizeof request.context);
}

void raiseWithDefaultAction(int signo)
{
    struct sigaction action{};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signo, &action, nullptr);
    // Pending until the handler returns; a fault that re-executes would end
    // the process the same way.
    syscall(SYS_tgkill, getpid(), currentThreadId(), signo);
}

void onFatalSignal(int signo, siginfo_t *info, void *context)
{
    const int savedErrno = errno;
    // Never taken back: the process ends after this.
    dumpsInProgress.fetch_add(1);
    const pid_t self = currentThreadId();
    pid_t expected = 0;
    if (reportingThread.compare_exchange_strong(expected, self)) {
        protocol::DumpRequest request;
        fillRequest(request, protocol::DumpKind::Signal,
                    context ? &static_cast<ucontext_t *>(context)->uc_mcontext : nullptr);
        request.signo = signo;
        if (info) {
            request.code = info->si_code;
            request.address = reinterpret_cast<std::uintptr_t>(info->si_addr);
        }
        sendRequest(request);
    } else if (expected != self) {
        // Another thread is reporting; it ends the process when it is done.
        // Should it not, fall through after the same bound.
        const timespec pause{0, 50 * 1000 * 1000};
        for (int i = 0; i < protocol::dumpTimeoutMs / 50 + 20; ++i)
            nanosleep(&pause, nullptr);
    }
    raiseWithDefaultAction(signo);
    errno = savedErrno;
}

// The alternate signal stack that this library gave a thread; freed with
// the thread, unless someone else's stack has replaced it meanwhile.
struct ThreadSignalStack
{
    void *memory = nullptr;
    std::size_t size = 0;
    void *top = nullptr;

    ~ThreadSignalStack()
    {
        if (!memory)
            return;
        stack_t current{};
        if (sigaltstack(nullptr, &current) == 0 && current.ss_sp == top) {
            stack_t off{};
            off.ss_flags = SS_DISABLE;
            if (sigaltstack(&off, nullptr) != 0)
                return; // still in use: leave it mapped
        }
        munmap(memory, size);
    }
};

thread_local ThreadSignalStack threadSignalStack;

bool installSignalStack()
{
    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)
        && current.ss_size >= 32 * 1024)
        return true;
    const long page = sysconf(_SC_PAGESIZE) > 0 ? sysconf(_SC_PAGESIZE) : 4096;
    const long minimum = sysconf(_SC_SIGSTKSZ);
    const std::size_t usable = std::max<std::size_t>(signalStackSize, minimum > 0 ? std::size_t(minimum) : 0);
    // One inaccessible page below, so a handler that overruns its stack
    // faults instead of writing over whatever lies beneath.
    const std::size_t size = usable + std::size_t(page);
    void *memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return false;
    mprotect(memory, std::size_t(page), PROT_NONE);
    stack_t stack{};
    stack.ss_sp = static_cast<char *>(memory) + page;
    stack.ss_size = usable;
    if (sigaltstack(&stack, nullptr) != 0) {
        munmap(memory, size);
        return false;
    }
    ThreadSignalStack &mine = threadSignalStack;
    if (mine.memory) {
        // An earlier stack of ours was replaced by someone else's since.
        munmap(mine.memory, mine.size);
    }
    mine.memory = memory;
    mine.size = size;
    mine.top = stack.ss_sp;
    return true;
}

void installSignalHandlers()
{
    installSignalStack();
    struct sigaction action{};
    action.sa_sigaction = onFatalSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESETHAND: a second thread failing the same way while the
    // first one reports must wait in the handler, not end the process
    // under the handler's feet. A fault inside the handler itself meets a
    // blocked signal, which the kernel turns into the default action.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    for (int signo : fatalSignals)
        sigaction(signo, &action, nullptr);
}

std::string errnoText(const char *what, int error)
{
    return std::string(what) + ": " + std::strerror(error);
}

// Sends the settings in chunks, waiting for room until the deadline. A
// handler that has gone away is no error here: its answer (or its silence)
// says why.
bool sendSettings(int socket, const std::string &settings, std::int64_t deadline, std::string &error)
{
    std::size_t at = 0;
    do {
        const std::size_t size = std::min(protocol::settingsChunkBytes, settings.size() - at);
        protocol::SettingsChunkHeader header{protocol::settingsMagic, at + size == settings.size() ? 1u : 0u};
        iovec parts[2] = {{&header, sizeof header}, {const_cast<char *>(settings.data()) + at, size}};
        msghdr message{};
        message.msg_iov = parts;
        message.msg_iovlen = 2;
        const ssize_t sent = sendmsg(socket, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                if (!waitFor(socket, POLLOUT, deadline)) {
                    error = "it did not take its settings within " + std::to_string(protocol::startTimeoutMs / 1000)
                        + " seconds";
                    return false;
                }
                continue;
            }
            return true;
        }
        at += size;
    } while (at < settings.size());
    return true;
}

std::string describeExit(int status)
{
    if (WIFEXITED(status))
        return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return std::string("signal ") + strsignal(WTERMSIG(status));
    return "status " + std::to_string(status);
}

// Reaps the program we ran, waiting at most until the deadline. Our own
// handler leaves at once, handing on to a process of its own; a program
// that keeps running is left alone.
bool reapChild(pid_t child, std::int64_t deadline, int &status)
{
    for (;;) {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child)
            return true;
        if (done < 0 && errno != EINTR)
            return false;
        if (monotonicMs() >= deadline)
            return false;
        sleepMs(1);
    }
}

// Runs the handler and waits until it runs or refuses. On success the
// client's end of the socket and the handler's pid are returned.
bool spawnHandler(const Launch &launch, int &socketOut, pid_t &pidOut, std::string &error)
{
    int sockets[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sockets) != 0) {
        error = errnoText("cannot make its socket", errno);
        return false;
    }
    // Kept above the descriptor it gets in the handler, so the move there
    // clears close-on-exec.
    int handlerEnd = sockets[1];
    if (handlerEnd <= handlerFd) {
        handlerEnd = fcntl(sockets[1], F_DUPFD_CLOEXEC, handlerFd + 1);
        close(sockets[1]);
        if (handlerEnd < 0) {
            error = errnoText("cannot make its socket", errno);
            close(sockets[0]);
            return false;
        }
    }

    std::vector<char *> argv;
    for (const std::string &word : launch.words)
        argv.push_back(const_cast<char *>(word.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Our standard streams stay ours: a parent that reads this process's
    // output to the end waits for this process only.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, handlerEnd, handlerFd);
    posix_spawn_file_actions_addclosefrom_np(&actions, handlerFd + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    // Its own session: a terminal's job control aimed at the program does
    // not stop or end the handler with it.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
    pid_t child = -1;
    const int spawned = posix_spawn(&child, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(handlerEnd);
    if (spawned != 0) {
        close(sockets[0]);
        error = errnoText("cannot run it", spawned);
        return false;
    }

    const std::int64_t deadline = monotonicMs() + protocol::startTimeoutMs;
    bool ok = sendSettings(sockets[0], launch.settings, deadline, error);
    protocol::ReadyMessage ready{};
    if (ok && waitFor(sockets[0], POLLIN, deadline)) {
        ssize_t got;
        do {
            got = recv(sockets[0], &ready, sizeof ready, MSG_DONTWAIT);
        } while (got < 0 && errno == EINTR);
        ready.reason[sizeof ready.reason - 1] = '\0';
        // Our settings unread in its socket when it closed: a reset.
        const bool ended = got == 0 || (got < 0 && (errno == ECONNRESET || errno == EPIPE));
        if (got == ssize_t(sizeof ready) && ready.magic == protocol::readyMagic) {
            ok = ready.ok && ready.pid > 0;
            if (!ok)
                error = ready.reason[0] ? ready.reason : "it refused without saying why";
        } else {
            ok = false;
            int status = 0;
            // A program that cannot be our handler closes its end without
            // a word.
            if (ended && reapChild(child, deadline, status)) {
                error = "it ended before it was ready (" + describeExit(status) + ")";
                child = -1;
            } else {
                error = ended ? "it ended before it was ready" : "it gave no valid answer";
            }
        }
    } else if (ok) {
        // Still silent, yet holding its end open: stop it rather than
        // leave it behind.
        ok = false;
        error = "it did not answer within " + std::to_string(protocol::startTimeoutMs / 1000) + " seconds";
        kill(child, SIGKILL);
    }
    if (child > 0) {
        int status = 0;
        reapChild(child, std::max(deadline, monotonicMs() + 1000), status);
    }
    if (!ok) {
        close(sockets[0]);
        return false;
    }
    // Lets the handler trace us where Yama asks for it (ptrace_scope 1);
    // without Yama this fails harmlessly and is not needed.
    prctl(PR_SET_PTRACER, static_cast<unsigned long>(ready.pid), 0, 0, 0);
    socketOut = sockets[0];
    pidOut = ready.pid;
    return true;
}

bool handlerGone(int socket)
{
    pollfd entry{socket, POLLIN, 0};
    if (poll(&entry, 1, -1) < 0)
        return false;
    if (entry.revents & (POLLHUP | POLLERR | POLLNVAL))
        return true;
    // The handler says nothing after it is ready; drop anything else.
    char byte;
    const ssize_t got = recv(socket, &byte, 1, MSG_DONTWAIT);
    return got == 0;
}

// The watching thread: when the handler's end of the socket closes, the
// handler has ended; it is started again with what it was started with,
// no more often than once a second, and with growing pauses while it
// keeps failing.
void watchHandler(Launch launch, std::int64_t lastStart)
{
    // Signals sent to the process are for the program's own threads.
    sigset_t blocked;
    sigfillset(&blocked);
    for (int signo : fatalSignals)
        sigdelset(&blocked, signo);
    pthread_sigmask(SIG_SETMASK, &blocked, nullptr);
    installSignalStack();

    const int socket = handlerSocket.load();
    for (;;) {
        if (!handlerGone(socket))
            continue;
        handlerPid.store(-1);
        std::int64_t pause = restartSpacingMs;
        for (;;) {
            const std::int64_t wait = lastStart + pause - monotonicMs();
            if (wait > 0)
                sleepMs(wait);
            lastStart = monotonicMs();
            int fresh = -1;
            pid_t pid = -1;
            std::string why;
            if (spawnHandler(launch, fresh, pid, why)) {
                dup3(fresh, socket, O_CLOEXEC);
                close(fresh);
                handlerPid.store(pid);
                setHandlerError(std::string());
                break;
            }
            setHandlerError(why);
            pause = std::min(pause * 2, longestRestartPauseMs);
        }
    }
}

} // namespace

void CaptureContext(NativeCPUContext *context)
{
    getcontext(context);
}

CrashpadClient::CrashpadClient() = default;
CrashpadClient::~CrashpadClient() = default;

bool CrashpadClient::StartHandler(const base::FilePath &handler,
                                  const base::FilePath &database,
                                  const base::FilePath &metrics_dir,
                                  const std::string &url,
                                  const std::string &http_proxy,
                                  const std::map<std::string, std::string> &annotations,
                                  const std::vector<std::string> &arguments,
                                  bool restartable,
                                  bool asynchronous_start,
                                  const std::vector<base::FilePath> &attachments)
{
    (void)asynchronous_start;
    if (handler.empty() || database.empty()) {
        setHandlerError("no handler or no database given");
        return false;
    }
    if (handlerSocket.load() >= 0) {
        setHandlerError("a handler runs already");
        return false;
    }

    Launch launch;
    launch.words.push_back(handler.value());
    launch.words.push_back("--database=" + database.value());
    if (!metrics_dir.empty())
        launch.words.push_back("--metrics-dir=" + metrics_dir.value());
    if (!url.empty())
        launch.words.push_back("--url=" + url);
    if (!http_proxy.empty())
        launch.words.push_back("--http-proxy=" + http_proxy);
    launch.words.insert(launch.words.end(), arguments.begin(), arguments.end());
    launch.words.push_back("--initial-client-fd=" + std::to_string(handlerFd));
    protocol::HandlerSettings settings;
    settings.annotations.assign(annotations.begin(), annotations.end());
    for (const base::FilePath &attachment : attachments)
        settings.attachments.push_back(attachment.value());
    launch.settings = protocol::encodeSettings(settings);

    const std::int64_t started = monotonicMs();
    int socket = -1;
    pid_t pid = -1;
    std::string error;
    if (!spawnHandler(launch, socket, pid, error)) {
        setHandlerError(error);
        return false;
    }
    setHandlerError(std::string());
    handlerPid.store(pid);
    handlerSocket.store(socket);
    installSignalHandlers();
    if (restartable)
        std::thread(watchHandler, std::move(launch), started).detach();
    return true;
}

bool CrashpadClient::DumpWithoutCrash(NativeCPUContext *context, const char *reason)
{
    protocol::DumpRequest request;
    fillRequest(request, protocol::DumpKind::Requested, context ? &context->uc_mcontext : nullptr);
    if (reason) {
        std::size_t i = 0;
        for (; reason[i] && i + 1 < sizeof request.reason; ++i)
            request.reason[i] = reason[i];
        request.reason[i] = '\0';
    }
    dumpsInProgress.fetch_add(1);
    const bool written = sendRequest(request);
    dumpsInProgress.fetch_sub(1);
    return written;
}

int CrashpadClient::HandlerPid()
{
    return handlerPid.load();
}

std::string CrashpadClient::HandlerError() const
{
    ErrorState &state = errorState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.text;
}

bool CrashpadClient::DumpInProgress()
{
    return dumpsInProgress.load() > 0;
}

bool CrashpadClient::InstallSignalStack()
{
    return installSignalStack();
}

} // namespace crashpad
