// crashpad_handler: writes crash reports of the one process that started it
// into a local crash database, and exits once that process is gone.
//
//   crashpad_handler --database=DIR --initial-client-fd=N [--metrics-dir=DIR]
//                    [--url=URL] [--http-proxy=URL] [--no-rate-limit]
//
// The annotations and attachments come over the client's socket, never on
// the command line (DumpProtocol.h). Nothing is uploaded: --url and
// --http-proxy are accepted and unused. The process that was started hands
// on to a child of its own and leaves at once, so the handler is nobody's
// child to reap. It writes nothing to its standard streams: what it has to
// say goes to the client while it starts and to "handler.log" in the
// database afterwards.

#include "HandlerLog.h"
#include "ProcessFreezer.h"
#include "ReportWriter.h"

#include "../client/DumpProtocol.h"
#include "../client/HandlerSettings.h"

#include <crashpad/CrashReportDatabase.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using crashpad::protocol::DumpRequest;

struct Options
{
    std::filesystem::path database;
    int clientFd = -1;
};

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
    if (options.database.empty())
        problem = "--database is required";
    else if (options.clientFd < 0)
        problem = "--initial-client-fd is required";
    return problem.empty();
}

void reply(int fd, bool ok, const std::string &reason)
{
    crashpad::protocol::ReadyMessage message{};
    message.magic = crashpad::protocol::readyMagic;
    message.pid = getpid();
    message.ok = ok ? 1 : 0;
    std::strncpy(message.reason, reason.c_str(), sizeof message.reason - 1);
    while (send(fd, &message, sizeof message, MSG_NOSIGNAL) < 0 && errno == EINTR) {
    }
}

std::int64_t monotonicMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The settings the client sends right after the start, chunk by chunk.
bool readSettings(int fd, crashpad::protocol::HandlerSettings &settings, std::string &problem)
{
    using namespace crashpad::protocol;
    const std::int64_t deadline = monotonicMs() + startTimeoutMs;
    std::string bytes;
    std::string chunk(sizeof(SettingsChunkHeader) + settingsChunkBytes + 1, '\0');
    for (;;) {
        const std::int64_t left = deadline - monotonicMs();
        pollfd entry{fd, POLLIN, 0};
        const int ready = left > 0 ? poll(&entry, 1, int(left)) : 0;
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            problem = "no settings came from the client";
            return false;
        }
        const ssize_t got = recv(fd, chunk.data(), chunk.size(), 0);
        if (got < 0 && errno == EINTR)
            continue;
        SettingsChunkHeader header{};
        if (got < ssize_t(sizeof header) || std::size_t(got) > sizeof header + settingsChunkBytes) {
            problem = "the client's settings are not whole";
            return false;
        }
        std::memcpy(&header, chunk.data(), sizeof header);
        if (header.magic != settingsMagic) {
            problem = "the client's settings are not whole";
            return false;
        }
        if (bytes.size() + std::size_t(got) > maxSettingsBytes) {
            problem = "the client's settings exceed " + std::to_string(maxSettingsBytes >> 20) + " MiB";
            return false;
        }
        bytes.append(chunk.data() + sizeof header, std::size_t(got) - sizeof header);
        if (header.last)
            break;
    }
    if (!decodeSettings(bytes, settings)) {
        problem = "the client's settings cannot be read";
        return false;
    }
    return true;
}

// Why the database cannot take reports, or empty when it can.
std::string databaseProblem(const std::filesystem::path &database)
{
    using crashpad::CrashReportDatabase;
    for (const std::filesystem::path &folder :
         {database, database / CrashReportDatabase::newFolder, database / CrashReportDatabase::pendingFolder}) {
        struct stat info{};
        if (stat(folder.c_str(), &info) != 0)
            return "cannot open the crash database at " + database.string() + ": " + folder.string() + ": "
                + std::strerror(errno);
        if (!S_ISDIR(info.st_mode))
            return "cannot open the crash database at " + database.string() + ": " + folder.string()
                + " is not a folder";
        if (access(folder.c_str(), W_OK | X_OK) != 0)
            return "cannot write the crash database at " + database.string() + ": " + std::strerror(errno);
    }
    return {};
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

std::string quotedValue(std::string_view text)
{
    constexpr std::size_t longest = 80;
    std::string out = "\"";
    out += text.substr(0, longest);
    if (text.size() > longest)
        out += "...";
    return out + "\"";
}

// Annotations by key; an empty key cannot be looked up in a report, so it
// is left out, and the log says so.
std::map<std::string, std::string> annotationsFrom(const crashpad::protocol::HandlerSettings &settings,
                                                   crashpad::handler::HandlerLog &log)
{
    std::map<std::string, std::string> annotations;
    for (const auto &[key, value] : settings.annotations) {
        if (key.empty()) {
            log.write("annotation with an empty key left out (value " + quotedValue(value) + ")");
            continue;
        }
        annotations[key] = value;
    }
    return annotations;
}

// Serves dump requests until the client is gone.
int serve(int clientFd, pid_t client, crashpad::handler::ReportWriter &writer, crashpad::handler::HandlerLog &log)
{
    for (;;) {
        crashpad::handler::ProcessFreezer::releaseLate();
        pollfd entry{clientFd, POLLIN, 0};
        const int polled = poll(&entry, 1, 1000);
        if (polled < 0 && errno != EINTR)
            return 1;
        if (polled == 0) {
            if (processGone(client)) {
                log.write("process " + std::to_string(client) + " is gone; the handler ends");
                return 0;
            }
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
        const ssize_t got = recvmsg(clientFd, &message, MSG_CMSG_CLOEXEC);
        if (got == 0) {
            log.write("process " + std::to_string(client) + " closed its end; the handler ends");
            return 0;
        }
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
            && request.magic == crashpad::protocol::requestMagic && request.pid == client && request.tid > 0
            && std::filesystem::exists("/proc/" + std::to_string(request.pid) + "/task/"
                                           + std::to_string(request.tid),
                                       noTask);
        if (!valid) {
            log.write("a dump request that is not from process " + std::to_string(client) + " or not whole was refused");
            answer(replyFd, false);
            continue;
        }
        answer(replyFd, !writer.write(request).empty());
    }
}

} // namespace

int main(int argc, char **argv)
{
    Options options;
    std::string problem;
    if (!parseOptions(argc, argv, options, problem)) {
        if (options.clientFd >= 0)
            reply(options.clientFd, false, problem);
        return 1;
    }
    std::signal(SIGPIPE, SIG_IGN);
    // Symbols come from the files on this machine only: a debug-info
    // server lookup could outlast the client's wait.
    unsetenv("DEBUGINFOD_URLS");

    ucred peer{};
    socklen_t peerSize = sizeof peer;
    if (getsockopt(options.clientFd, SOL_SOCKET, SO_PEERCRED, &peer, &peerSize) != 0 || peer.pid <= 0)
        return 1;

    // Hands on to a child and leaves, so that our starter can reap us at
    // once and the handler outlives nobody's wait.
    const pid_t child = fork();
    if (child < 0) {
        reply(options.clientFd, false, std::string("cannot fork: ") + std::strerror(errno));
        return 1;
    }
    if (child > 0)
        _exit(0);

    crashpad::protocol::HandlerSettings settings;
    if (!readSettings(options.clientFd, settings, problem)) {
        reply(options.clientFd, false, problem);
        return 1;
    }
    const bool initialised = bool(crashpad::CrashReportDatabase::Initialize(base::FilePath(options.database)));
    problem = databaseProblem(options.database);
    if (problem.empty() && !initialised)
        problem = "cannot open the crash database at " + options.database.string();
    if (!problem.empty()) {
        reply(options.clientFd, false, problem);
        return 1;
    }
    crashpad::handler::HandlerLog log;
    log.open(options.database);
    log.write("handler started for process " + std::to_string(peer.pid));
    std::vector<std::filesystem::path> attachments(settings.attachments.begin(), settings.attachments.end());
    crashpad::handler::ReportWriter writer(options.database, annotationsFrom(settings, log), std::move(attachments),
                                           log);
    reply(options.clientFd, true, std::string());
    return serve(options.clientFd, peer.pid, writer, log);
}
