// crashpad_handler: writes crash reports of the one process that started it
// into a local crash database, and exits once that process is gone.
//
//   crashpad_handler --database=DIR --initial-client-fd=N [--metrics-dir=DIR]
//                    [--url=URL] [--http-proxy=URL] [--annotation=KEY=VALUE]...
//                    [--attachment=FILE]... [--no-rate-limit]
//
// Nothing is uploaded: --url and --http-proxy are accepted and unused.

#include "ReportWriter.h"

#include "../client/DumpProtocol.h"

#include <crashpad/CrashReportDatabase.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using crashpad::protocol::DumpRequest;

struct Options
{
    std::filesystem::path database;
    std::map<std::string, std::string> annotations;
    std::vector<std::filesystem::path> attachments;
    int clientFd = -1;
};

int usage(const std::string &problem)
{
    std::fprintf(stderr,
                 "crashpad_handler: %s\n"
                 "usage: crashpad_handler --database=DIR --initial-client-fd=N [--metrics-dir=DIR] [--url=URL]\n"
                 "       [--http-proxy=URL] [--annotation=KEY=VALUE]... [--attachment=FILE]... [--no-rate-limit]\n",
                 problem.c_str());
    return 1;
}

bool takeValue(std::string_view argument, std::string_view name, std::string &value)
{
    if (argument.substr(0, name.size()) != name)
        return false;
    value = std::string(argument.substr(name.size()));
    return true;
}

bool parseOptions(int argc, char **argv, Options &options, std::string &problem)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        std::string value;
        if (takeValue(argument, "--database=", value)) {
            options.database = value;
        } else if (takeValue(argument, "--annotation=", value)) {
            const std::size_t equals = value.find('=');
            if (equals == std::string::npos || equals == 0) {
                problem = "annotation without KEY=: " + value;
                return false;
            }
            options.annotations[value.substr(0, equals)] = value.substr(equals + 1);
        } else if (takeValue(argument, "--attachment=", value)) {
            options.attachments.emplace_back(value);
        } else if (takeValue(argument, "--initial-client-fd=", value)) {
            char *end = nullptr;
            errno = 0;
            const long fd = std::strtol(value.c_str(), &end, 10);
            if (errno || end == value.c_str() || *end || fd < 0 || fd > 65535) {
                problem = "bad client descriptor: " + value;
                return false;
            }
            options.clientFd = int(fd);
        } else if (takeValue(argument, "--metrics-dir=", value) || takeValue(argument, "--url=", value)
                   || takeValue(argument, "--http-proxy=", value) || argument == "--no-rate-limit") {
            // Nothing here keeps metrics, uploads or limits the rate.
        } else {
            problem = "unknown argument: " + std::string(argument);
            return false;
        }
    }
    if (options.database.empty()) {
        problem = "--database is required";
        return false;
    }
    if (options.clientFd < 0) {
        problem = "--initial-client-fd is required";
        return false;
    }
    return true;
}

bool processGone(pid_t pid)
{
    if (kill(pid, 0) != 0 && errno == ESRCH)
        return true;
    // A zombie has closed its descriptors but may not have been reaped.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t paren = text.rfind(')');
    return paren != std::string::npos && paren + 2 < text.size() && (text[paren + 2] == 'Z' || text[paren + 2] == 'X');
}

void answer(int replyFd, bool written)
{
    if (replyFd < 0)
        return;
    const char byte = written ? 1 : 0;
    while (send(replyFd, &byte, 1, MSG_NOSIGNAL) < 0 && errno == EINTR) {
    }
    close(replyFd);
}

} // namespace

int main(int argc, char **argv)
{
    Options options;
    std::string problem;
    if (!parseOptions(argc, argv, options, problem))
        return usage(problem);
    std::signal(SIGPIPE, SIG_IGN);
    // Symbols come from the files on this machine only: a debug-info
    // server lookup could outlast the client's wait.
    unsetenv("DEBUGINFOD_URLS");

    ucred peer{};
    socklen_t peerSize = sizeof peer;
    if (getsockopt(options.clientFd, SOL_SOCKET, SO_PEERCRED, &peer, &peerSize) != 0 || peer.pid <= 0) {
        std::fprintf(stderr, "crashpad_handler: no client on descriptor %d: %s\n", options.clientFd,
                     std::strerror(errno));
        return 1;
    }
    if (!crashpad::CrashReportDatabase::Initialize(base::FilePath(options.database))) {
        std::fprintf(stderr, "crashpad_handler: cannot open the crash database at %s\n",
                     options.database.c_str());
        return 1;
    }
    crashpad::handler::ReportWriter writer(options.database, options.annotations, options.attachments);

    const crashpad::protocol::ReadyMessage ready{crashpad::protocol::readyMagic, getpid()};
    if (send(options.clientFd, &ready, sizeof ready, MSG_NOSIGNAL) != ssize_t(sizeof ready))
        return 1;

    for (;;) {
        pollfd entry{options.clientFd, POLLIN, 0};
        const int polled = poll(&entry, 1, 1000);
        if (polled < 0 && errno != EINTR)
            return 1;
        if (polled == 0) {
            if (processGone(peer.pid))
                return 0;
            continue;
        }
        if (polled < 0)
            continue;

        DumpRequest request;
        iovec data{&request, sizeof request};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
        msghdr message{};
        message.msg_iov = &data;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t got = recvmsg(options.clientFd, &message, MSG_CMSG_CLOEXEC);
        if (got == 0)
            return 0; // the client is gone
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return 1;
        }
        int replyFd = -1;
        for (cmsghdr *header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
            if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_RIGHTS
                && header->cmsg_len == CMSG_LEN(sizeof(int)))
                std::memcpy(&replyFd, CMSG_DATA(header), sizeof(int));
        }
        // Only the process that started us is reported, and only a
        // request that is whole.
        std::error_code noTask;
        const bool valid = got == ssize_t(sizeof request) && !(message.msg_flags & (MSG_TRUNC | MSG_CTRUNC))
            && request.magic == crashpad::protocol::requestMagic && request.pid == peer.pid && request.tid > 0
            && std::filesystem::exists("/proc/" + std::to_string(request.pid) + "/task/"
                                           + std::to_string(request.tid),
                                       noTask);
        if (!valid) {
            answer(replyFd, false);
            continue;
        }
        const std::filesystem::path report = writer.write(request);
        if (report.empty())
            std::fprintf(stderr, "crashpad_handler: could not write a report into %s\n",
                         options.database.c_str());
        answer(replyFd, !report.empty());
    }
}
