#include "ReportWriter.h"

#include "Backtrace.h"
#include "Json.h"

#include <crashpad/CrashReportDatabase.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/uio.h>
#include <unistd.h>

namespace crashpad::handler {
namespace {

constexpr std::uint64_t stackBytes = 64 * 1024;
constexpr std::uint64_t redZone = 128;
constexpr std::uint64_t overflowReach = 1024 * 1024;

struct Mapping
{
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    std::string permissions;
    std::string path;
};

std::vector<Mapping> readMaps(pid_t pid)
{
    std::vector<Mapping> maps;
    std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    while (std::getline(in, line)) {
        Mapping mapping;
        char permissions[8] = {};
        unsigned long long start = 0, end = 0, offset = 0, inode = 0;
        int pathAt = 0;
        if (std::sscanf(line.c_str(), "%llx-%llx %7s %llx %*s %llu %n", &start, &end, permissions, &offset,
                        &inode, &pathAt) < 5)
            continue;
        mapping.start = start;
        mapping.end = end;
        mapping.permissions = permissions;
        if (pathAt > 0 && std::size_t(pathAt) <= line.size())
            mapping.path = line.substr(std::size_t(pathAt));
        maps.push_back(std::move(mapping));
    }
    return maps;
}

std::string readFile(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string newReportId()
{
    unsigned char bytes[16] = {};
    if (getrandom(bytes, sizeof bytes, 0) != ssize_t(sizeof bytes)) {
        // Still unique enough within one database: time and pid.
        const std::uint64_t now = std::uint64_t(std::time(nullptr));
        const std::uint64_t pid = std::uint64_t(getpid());
        std::memcpy(bytes, &now, sizeof now);
        std::memcpy(bytes + 8, &pid, sizeof pid);
    }
    bytes[6] = (bytes[6] & 0x0f) | 0x40;
    bytes[8] = (bytes[8] & 0x3f) | 0x80;
    char text[40];
    std::snprintf(text, sizeof text,
                  "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", bytes[0], bytes[1],
                  bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                  bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

std::string utcNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

const char *signalName(int signo)
{
    switch (signo) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    case SIGTRAP: return "SIGTRAP";
    case SIGSYS: return "SIGSYS";
    default: return "";
    }
}

struct Registers
{
    std::vector<std::pair<const char *, std::uint64_t>> values;
    std::uint64_t sp = 0;
    std::uint64_t pc = 0;
};

Registers registersOf(const mcontext_t &context)
{
    Registers registers;
#if defined(__x86_64__)
    static const char *const names[] = {"r8", "r9", "r10", "r11", "r12", "r13", "r14", "r15",
                                        "rdi", "rsi", "rbp", "rbx", "rdx", "rax", "rcx", "rsp",
                                        "rip", "eflags", "csgsfs", "err", "trapno", "oldmask", "cr2"};
    static_assert(sizeof names / sizeof names[0] == NGREG);
    for (int i = 0; i < NGREG; ++i)
        registers.values.emplace_back(names[i], std::uint64_t(context.gregs[i]));
    registers.sp = std::uint64_t(context.gregs[REG_RSP]);
    registers.pc = std::uint64_t(context.gregs[REG_RIP]);
#elif defined(__aarch64__)
    static const char *const names[] = {"x0", "x1", "x2", "x3", "x4", "x5", "x6", "x7", "x8", "x9", "x10",
                                        "x11", "x12", "x13", "x14", "x15", "x16", "x17", "x18", "x19", "x20",
                                        "x21", "x22", "x23", "x24", "x25", "x26", "x27", "x28", "x29", "x30"};
    for (int i = 0; i < 31; ++i)
        registers.values.emplace_back(names[i], std::uint64_t(context.regs[i]));
    registers.values.emplace_back("sp", context.sp);
    registers.values.emplace_back("pc", context.pc);
    registers.values.emplace_back("pstate", context.pstate);
    registers.sp = context.sp;
    registers.pc = context.pc;
#else
    (void)context;
#endif
    return registers;
}

// Reads the other process's memory: directly where the kernel allows it,
// else through /proc/<pid>/mem.
std::string readMemory(pid_t pid, std::uint64_t start, std::uint64_t size, std::string &error)
{
    std::string bytes(size, '\0');
    iovec local{bytes.data(), size};
    iovec remote{reinterpret_cast<void *>(start), size};
    const ssize_t got = process_vm_readv(pid, &local, 1, &remote, 1, 0);
    if (got > 0) {
        bytes.resize(std::size_t(got));
        return bytes;
    }
    error = std::string("process_vm_readv: ") + std::strerror(errno);
    const int fd = open(("/proc/" + std::to_string(pid) + "/mem").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error += std::string("; /proc mem: ") + std::strerror(errno);
        return {};
    }
    const ssize_t read = pread(fd, bytes.data(), size, off_t(start));
    const int readError = errno;
    close(fd);
    if (read <= 0) {
        error += std::string("; /proc mem: ") + std::strerror(readError);
        return {};
    }
    error.clear();
    bytes.resize(std::size_t(read));
    return bytes;
}

bool writeFile(const std::filesystem::path &path, const std::string &bytes)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            close(fd);
            return false;
        }
        done += std::size_t(n);
    }
    const bool synced = fsync(fd) == 0;
    return close(fd) == 0 && synced;
}

std::string frameJson(const Backtrace::Frame &frame)
{
    std::string out = "{\"pc\": " + jsonHex(frame.pc);
    out += ", \"module\": " + jsonString(frame.module);
    out += ", \"function\": " + jsonString(frame.function);
    out += ", \"offset\": " + std::to_string(frame.offset);
    if (!frame.file.empty())
        out += ", \"file\": " + jsonString(frame.file) + ", \"line\": " + std::to_string(frame.line);
    return out + "}";
}

} // namespace

ReportWriter::ReportWriter(std::filesystem::path database,
                           std::map<std::string, std::string> annotations,
                           std::vector<std::filesystem::path> attachments)
    : m_database(std::move(database)),
      m_annotations(std::move(annotations)),
      m_attachments(std::move(attachments))
{
}

std::filesystem::path ReportWriter::write(const protocol::DumpRequest &request)
{
    const pid_t pid = request.pid;
    const pid_t tid = request.tid;
    const std::string id = newReportId();
    const std::filesystem::path folder = m_database / CrashReportDatabase::newFolder / id;
    const std::filesystem::path target = m_database / CrashReportDatabase::pendingFolder / id;
    std::error_code error;
    std::filesystem::create_directories(folder / "attachments", error);
    if (error)
        return {};
    // The stack bytes and the copies may hold anything the process held:
    // the report is its owner's only.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
    if (error) {
        std::filesystem::remove_all(folder, error);
        return {};
    }

    std::ostringstream json;
    json << "{\n  \"format\": \"zs-crash-report/1\",\n  \"id\": " << jsonString(id)
         << ",\n  \"time\": " << jsonString(utcNow()) << ",\n  \"pid\": " << pid << ",\n  \"tid\": " << tid;

    const std::string proc = "/proc/" + std::to_string(pid);
    json << ",\n  \"executable\": " << jsonString(std::filesystem::read_symlink(proc + "/exe", error).string());
    json << ",\n  \"command_line\": [";
    const std::string cmdline = readFile(proc + "/cmdline");
    for (std::size_t at = 0, n = 0; at < cmdline.size(); ++n) {
        const std::size_t end = cmdline.find('\0', at);
        const std::size_t stop = end == std::string::npos ? cmdline.size() : end;
        json << (n ? ", " : "") << jsonString(std::string_view(cmdline).substr(at, stop - at));
        at = stop + 1;
    }
    json << "]";

    json << ",\n  \"annotations\": {";
    bool first = true;
    for (const auto &[key, value] : m_annotations) {
        json << (first ? "" : ", ") << jsonString(key) << ": " << jsonString(value);
        first = false;
    }
    json << "}";

    json << ",\n  \"reason\": {";
    if (request.kind == protocol::DumpKind::Signal) {
        json << "\"kind\": \"signal\", \"signal\": " << request.signo << ", \"name\": "
             << jsonString(signalName(request.signo)) << ", \"code\": " << request.code
             << ", \"address\": " << jsonHex(request.address);
    } else {
        char reason[sizeof request.reason + 1] = {};
        std::memcpy(reason, request.reason, sizeof request.reason);
        json << "\"kind\": \"requested\", \"text\": " << jsonString(reason);
    }
    json << "}";

    const Registers registers = registersOf(request.context);
    json << ",\n  \"registers\": {";
    first = true;
    for (const auto &[name, value] : registers.values) {
        json << (first ? "" : ", ") << jsonString(name) << ": " << jsonHex(value);
        first = false;
    }
    json << "}";

    // The failing thread's stack: from just below the stack pointer (the
    // red zone) up to 64 KiB, within the mapping that holds it. After a
    // stack overflow the pointer lies just below its stack: then the
    // bottom of the mapping right above it.
    const std::vector<Mapping> maps = readMaps(pid);
    json << ",\n  \"stack\": {";
    std::string stackError = "no stack pointer";
    if (registers.sp) {
        stackError = "stack pointer outside every mapping";
        const Mapping *holder = nullptr;
        for (const Mapping &mapping : maps) {
            if (registers.sp >= mapping.start && registers.sp < mapping.end) {
                holder = &mapping;
                break;
            }
            if (mapping.start > registers.sp && mapping.start - registers.sp <= overflowReach
                && (!holder || mapping.start < holder->start))
                holder = &mapping;
        }
        if (holder) {
            const Mapping &mapping = *holder;
            const std::uint64_t from = std::max(registers.sp, mapping.start);
            const std::uint64_t start = from - std::min(redZone, from - mapping.start);
            const std::uint64_t end = std::min(mapping.end, from + stackBytes);
            const std::string bytes = readMemory(pid, start, end - start, stackError);
            if (!bytes.empty()) {
                if (writeFile(folder / "stack.bin", bytes)) {
                    stackError.clear();
                    json << "\"start\": " << jsonHex(start) << ", \"size\": " << bytes.size()
                         << ", \"file\": \"stack.bin\"";
                } else {
                    stackError = "cannot write stack.bin";
                }
            }
        }
    }
    if (!stackError.empty())
        json << "\"error\": " << jsonString(stackError);
    json << "}";

    json << ",\n  \"threads\": [";
    std::set<long> threads;
    // Threads may end while we list them: no step of the listing may throw.
    for (std::filesystem::directory_iterator it(proc + "/task", error), end; !error && it != end;
         it.increment(error))
        threads.insert(std::strtol(it->path().filename().c_str(), nullptr, 10));
    first = true;
    for (long thread : threads) {
        json << (first ? "" : ", ") << thread;
        first = false;
    }
    json << "]";

    // Modules: every mapped file, from its lowest to its highest address.
    json << ",\n  \"modules\": [";
    std::vector<Mapping> modules;
    for (const Mapping &mapping : maps) {
        if (mapping.path.empty() || mapping.path.front() != '/')
            continue;
        auto known = std::find_if(modules.begin(), modules.end(),
                                  [&](const Mapping &module) { return module.path == mapping.path; });
        if (known == modules.end()) {
            modules.push_back(mapping);
        } else {
            known->start = std::min(known->start, mapping.start);
            known->end = std::max(known->end, mapping.end);
        }
    }
    first = true;
    for (const Mapping &module : modules) {
        json << (first ? "\n    " : ",\n    ") << "{\"path\": " << jsonString(module.path)
             << ", \"start\": " << jsonHex(module.start) << ", \"end\": " << jsonHex(module.end) << "}";
        first = false;
    }
    json << "]";

    Backtrace backtrace(pid, tid);
    if (registers.pc)
        json << ",\n  \"crash_frame\": " << frameJson(backtrace.symbolise(registers.pc));
    const bool walked = backtrace.walk();
    json << ",\n  \"backtrace\": [";
    first = true;
    for (const Backtrace::Frame &frame : backtrace.frames()) {
        json << (first ? "\n    " : ",\n    ") << frameJson(frame);
        first = false;
    }
    json << "]";
    if (!walked || !backtrace.error().empty())
        json << ",\n  \"backtrace_error\": " << jsonString(backtrace.error());

    // Copies taken now, so the report shows the files as they were at the
    // failure (the breadcrumbs file above all).
    json << ",\n  \"attachments\": [";
    std::set<std::string> names;
    first = true;
    for (const std::filesystem::path &attachment : m_attachments) {
        std::string name = attachment.filename().string();
        if (name.empty() || name == "." || name == "..")
            name = "attachment";
        const std::string base = name;
        for (int n = 2; !names.insert(name).second; ++n)
            name = std::to_string(n) + "-" + base;
        const std::filesystem::path copy = folder / "attachments" / name;
        std::error_code copyError;
        std::filesystem::copy_file(attachment, copy, copyError);
        json << (first ? "\n    " : ",\n    ") << "{\"path\": " << jsonString(attachment.string());
        if (copyError) {
            json << ", \"error\": " << jsonString(copyError.message());
        } else {
            json << ", \"file\": " << jsonString("attachments/" + name)
                 << ", \"size\": " << std::filesystem::file_size(copy, copyError);
        }
        json << "}";
        first = false;
    }
    json << "]\n}\n";

    std::error_code pendingError;
    std::filesystem::create_directories(target.parent_path(), pendingError);
    if (!writeFile(folder / "report.json", json.str())
        || (std::filesystem::rename(folder, target, error), error)) {
        std::filesystem::remove_all(folder, error);
        return {};
    }
    return target;
}

} // namespace crashpad::handler
