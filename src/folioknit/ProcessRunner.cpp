#include "ProcessRunner.h"

#include "IReportMerger.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <string_view>
#include <csignal>
#include <cstdlib>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace folioknit::docx {

namespace {

// A descriptor at 3 or above, so that placing the child's standard streams
// cannot overwrite another of them when the host runs with 0-2 closed.
int high_fd(int fd)
{
    if (fd < 0 || fd >= 3)
        return fd;
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    ::close(fd);
    return moved;
}

std::int32_t exit_code_of(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

// Waits until the child has ended, without reaping it, for at most the time
// left until the deadline. Returns false on time-out.
bool wait_for_exit(pid_t pid, std::chrono::steady_clock::time_point deadline)
{
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    for (;;) {
        siginfo_t info{};
        const int r = waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
        // Ended; or reaped behind our back because the host ignores SIGCHLD.
        if ((r == 0 && info.si_pid == pid) || (r < 0 && errno == ECHILD)) {
            if (pidfd >= 0)
                ::close(pidfd);
            return true;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            if (pidfd >= 0)
                ::close(pidfd);
            return false;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
        if (pidfd >= 0) {
            pollfd p{pidfd, POLLIN, 0};
            const int slice = static_cast<int>(std::min<long long>(left + 1, 60000));
            poll(&p, 1, slice);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min<long long>(left + 1, 10)));
        }
    }
}

} // namespace

ProcessOutcome run_process(const std::vector<std::string> &args, const std::filesystem::path &stderrFile,
                           std::int64_t timeoutSeconds, const std::vector<std::string> &environment)
{
    const std::int64_t seconds = std::clamp<std::int64_t>(timeoutSeconds, 0, std::int64_t(1) << 31);
    return run_process_until(args, stderrFile, std::chrono::steady_clock::now() + std::chrono::seconds(seconds),
                             environment);
}

ProcessOutcome run_process_until(const std::vector<std::string> &args, const std::filesystem::path &stderrFile,
                                 std::chrono::steady_clock::time_point deadline,
                                 const std::vector<std::string> &environment)
{
    ProcessOutcome outcome;
    if (args.empty() || args.front().empty())
        return outcome;

    int nullFd = high_fd(::open("/dev/null", O_RDWR | O_CLOEXEC));
    int errFd = high_fd(::open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (errFd < 0 && nullFd >= 0)
        errFd = fcntl(nullFd, F_DUPFD_CLOEXEC, 3);
    if (nullFd < 0 || errFd < 0) {
        if (nullFd >= 0)
            ::close(nullFd);
        if (errFd >= 0)
            ::close(errFd);
        return outcome;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, nullFd, 0);
    posix_spawn_file_actions_adddup2(&actions, nullFd, 1);
    posix_spawn_file_actions_adddup2(&actions, errFd, 2);
    // Nothing of the host beyond the three standard streams reaches the child.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    // A group of its own, so that a time-out can stop everything it started.
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char *> argv;
    argv.reserve(args.size() + 1);
    for (const std::string &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);

    std::vector<char *> envp;
    for (char **e = environ; *e; ++e) {
        const std::string_view entry(*e);
        const std::string_view name = entry.substr(0, entry.find('='));
        const bool replaced = std::any_of(environment.begin(), environment.end(), [&](const std::string &o) {
            return o.size() > name.size() && o.compare(0, name.size(), name) == 0 && o[name.size()] == '=';
        });
        if (!replaced)
            envp.push_back(*e);
    }
    for (const std::string &entry : environment)
        envp.push_back(const_cast<char *>(entry.c_str()));
    envp.push_back(nullptr);

    pid_t pid = -1;
    const bool searchPath = args.front().find('/') == std::string::npos;
    const int rc = searchPath ? posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), envp.data())
                              : posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(nullFd);
    ::close(errFd);
    if (rc != 0)
        return outcome;
    outcome.started = true;

    const bool ended = wait_for_exit(pid, deadline);
    outcome.timedOut = !ended;

    // The child is ended but not reaped, so its pid (the group id) cannot be
    // reused yet: stop whatever is left of its group, then reap it.
    kill(-pid, SIGKILL);
    int status = 0;
    pid_t reaped;
    do {
        reaped = waitpid(pid, &status, 0);
    } while (reaped < 0 && errno == EINTR);
    if (reaped == pid)
        outcome.exitCode = exit_code_of(status);
    return outcome;
}

std::int32_t env_int(const char *name, std::int32_t fallback)
{
    const char *value = std::getenv(name);
    if (!value)
        return fallback;
    errno = 0;
    char *end = nullptr;
    const long long parsed = std::strtoll(value, &end, 10);
    if (end == value || errno == ERANGE || parsed > INT32_MAX || parsed < INT32_MIN)
        return fallback;
    return parsed < 2 ? 1 : static_cast<std::int32_t>(parsed);
}

std::string read_text_file(const std::filesystem::path &path)
{
    return read_file(path);
}

std::string read_error_file(const std::filesystem::path &path)
{
    // Without Java, soffice warns on every run; the warning would make every
    // exit look talkative (and so never worth a second run) and bury the
    // real message.
    const std::string raw = read_text_file(path);
    std::string text;
    std::size_t begin = 0;
    while (begin < raw.size()) {
        std::size_t end = raw.find('\n', begin);
        end = end == std::string::npos ? raw.size() : end + 1;
        const std::string_view line(raw.data() + begin, end - begin);
        if (line.rfind("Warning: failed to launch javaldx", 0) != 0)
            text.append(line);
        begin = end;
    }
    const std::size_t last = text.find_last_not_of(" \t\r\n\v\f");
    text.erase(last == std::string::npos ? 0 : last + 1);
    if (text.size() > 500) {
        text.resize(500);
        text += "...";
    }
    return text;
}

} // namespace folioknit::docx
