#include <crashpad/CrashpadClient.h>

#include "DumpProtocol.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace crashpad {
namespace {

// Process-wide, as the signal handlers need them: the socket to the
// handler and the handler's pid, set once by a successful start.
std::atomic<int> handlerSocket{-1};
std::atomic<int> handlerPid{-1};
// The thread that is reporting a fatal signal, so a second failing thread
// does not start a second report of the same crash.
std::atomic<pid_t> reportingThread{0};

constexpr int fatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
constexpr int handlerFd = 3;
constexpr std::size_t signalStackSize = 64 * 1024;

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

// True when fd turned readable (or hung up) within timeoutMs. Signal safe.
bool waitReadable(int fd, int timeoutMs)
{
    const std::int64_t deadline = monotonicMs() + timeoutMs;
    for (;;) {
        const std::int64_t left = deadline - monotonicMs();
        if (left <= 0)
            return false;
        pollfd entry{fd, POLLIN, 0};
        const int ready = poll(&entry, 1, int(left));
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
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

// The calling thread's alternate signal stack, so a stack overflow can still
// be reported. An existing one of useful size (the sanitizers set one) stays.
void installSignalStack()
{
    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)
        && current.ss_size >= 32 * 1024)
        return;
    const std::size_t size = std::max<std::size_t>(signalStackSize, std::size_t(SIGSTKSZ));
    void *memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return;
    stack_t stack{};
    stack.ss_sp = memory;
    stack.ss_size = size;
    if (sigaltstack(&stack, nullptr) != 0)
        munmap(memory, size);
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

// In the forked child: only async-signal-safe calls until exec.
[[noreturn]] void execHandler(int socket, char *const *argv)
{
    if (socket != handlerFd && dup2(socket, handlerFd) < 0)
        _exit(127);
    if (fcntl(handlerFd, F_SETFD, 0) < 0)
        _exit(127);
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null >= 0) {
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
    }
    // Nothing else of the client leaks into the handler.
    if (syscall(SYS_close_range, handlerFd + 1, ~0U, 0) != 0) {
        for (int fd = handlerFd + 1; fd < 4096; ++fd)
            close(fd);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execv(argv[0], argv);
    _exit(127);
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
    (void)restartable;
    (void)asynchronous_start;
    if (handler.empty() || database.empty() || handlerSocket.load() >= 0)
        return false;

    std::vector<std::string> words;
    words.push_back(handler.value());
    words.push_back("--database=" + database.value());
    if (!metrics_dir.empty())
        words.push_back("--metrics-dir=" + metrics_dir.value());
    if (!url.empty())
        words.push_back("--url=" + url);
    if (!http_proxy.empty())
        words.push_back("--http-proxy=" + http_proxy);
    for (const auto &[key, value] : annotations)
        words.push_back("--annotation=" + key + '=' + value);
    for (const base::FilePath &attachment : attachments)
        words.push_back("--attachment=" + attachment.value());
    words.insert(words.end(), arguments.begin(), arguments.end());
    words.push_back("--initial-client-fd=" + std::to_string(handlerFd));
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    int sockets[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sockets) != 0)
        return false;
    // The intermediate child hands back the handler's pid, so a handler
    // that never reports ready can be stopped instead of left running.
    int pidPipe[2];
    if (pipe2(pidPipe, O_CLOEXEC) != 0) {
        close(sockets[0]);
        close(sockets[1]);
        return false;
    }
    // Started through an intermediate child that exits at once, so the
    // handler is not our child and no zombie stays behind.
    const pid_t child = fork();
    if (child == 0) {
        close(sockets[0]);
        close(pidPipe[0]);
        const pid_t grandchild = fork();
        if (grandchild != 0) {
            if (grandchild > 0 && write(pidPipe[1], &grandchild, sizeof grandchild) != ssize_t(sizeof grandchild))
                _exit(1);
            _exit(grandchild < 0 ? 1 : 0);
        }
        close(pidPipe[1]);
        execHandler(sockets[1], argv.data());
    }
    close(sockets[1]);
    close(pidPipe[1]);
    if (child < 0) {
        close(sockets[0]);
        close(pidPipe[0]);
        return false;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    pid_t started = -1;
    ssize_t gotPid;
    do {
        gotPid = read(pidPipe[0], &started, sizeof started);
    } while (gotPid < 0 && errno == EINTR);
    close(pidPipe[0]);
    if (gotPid != ssize_t(sizeof started))
        started = -1;

    // A handler that cannot be run, or exits at once, closes its end
    // without a word.
    protocol::ReadyMessage ready{};
    bool ok = waitReadable(sockets[0], protocol::startTimeoutMs);
    // Still silent after the wait, yet holding its end open: it is still
    // running, so stop it rather than leave it behind.
    if (!ok && started > 0)
        kill(started, SIGKILL);
    if (ok) {
        ssize_t got;
        do {
            got = recv(sockets[0], &ready, sizeof ready, MSG_DONTWAIT);
        } while (got < 0 && errno == EINTR);
        ok = got == ssize_t(sizeof ready) && ready.magic == protocol::readyMagic && ready.pid > 0;
    }
    if (!ok) {
        close(sockets[0]);
        return false;
    }

    // Without Yama this fails harmlessly: the handler may trace us anyway.
    prctl(PR_SET_PTRACER, static_cast<unsigned long>(ready.pid), 0, 0, 0);
    handlerPid.store(ready.pid);
    handlerSocket.store(sockets[0]);
    installSignalHandlers();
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
    return sendRequest(request);
}

int CrashpadClient::HandlerPid()
{
    return handlerPid.load();
}

} // namespace crashpad
