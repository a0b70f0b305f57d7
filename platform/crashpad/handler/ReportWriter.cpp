/*
 * Builds a crash report in two phases, parted by the moment the client process runs again. While
 * it is held, the attachments are copied and each thread becomes a record, filled first with
 * registers and stack, then with raw return addresses. After the release those addresses become
 * frames, and small helpers each return a piece of JSON text that is joined in a fixed order.
 * Trouble with one thread or attachment is noted in the report as an error text, while failing to
 * make the folder, write report.json or rename the folder gives up the whole report.
 */
#include "ReportWriter.h"

#include "Backtrace.h"
#include "HandlerLog.h"
#include "Json.h"
#include "ProcessFreezer.h"
#include "ProcessMemory.h"
#include "Registers.h"

#include <crashpad/CrashReportDatabase.h>

#include <algorithm>
#include <cerrno>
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
#include <sys/stat.h>
#include <unistd.h>

namespace crashpad::handler {
namespace {

// What was read of one thread while the process was held.
struct ThreadRecord
{
    pid_t tid = 0;
    std::string name;
    bool crashed = false;
    bool frozen = false;
    // Why the thread could not be held or its registers not read. Stack and backtrace trouble have
    // fields of their own, so one part can fail and the others still be reported.
    std::string error;
    Registers registers;
    bool haveRegisters = false;
    ProcessMemory::Stack stack;
    std::string stackFile;
    // Where this thread's bytes begin within stackFile; stays 0 for the failing thread, which has
    // a file to itself.
    std::size_t stackOffset = 0;
    // Raw addresses only, gathered while the process is held; write() looks up their names after
    // letting it go.
    std::vector<std::uint64_t> pcs;
    std::string backtraceError;
};

// Reads to the end of the stream instead of asking for a size first, because files in /proc report
// a size of 0. A file that cannot be opened gives an empty string, the same as an empty file.
std::string readFile(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A random UUID in its usual text form, used as the folder name and as "id" in the report.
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
    // The high four bits of byte 6 carry the UUID version, 4, and the top two bits of byte 8 the
    // variant: 0xa7 becomes 0x47, and 0xff becomes 0xbf. The other bits are kept.
    bytes[6] = (bytes[6] & 0x0f) | 0x40;
    bytes[8] = (bytes[8] & 0x3f) | 0x80;
    // The text takes 36 characters and a terminator, so it fits.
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

// An unlisted signal gives an empty name; reasonJson() writes the number beside it, so the report
// still tells which one it was.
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

// Succeeds only if the folder is new, as mkdir fails on an existing path. The mode given to mkdir
// is cut by the umask; chmod then sets exactly 0700.
bool makePrivateFolder(const std::filesystem::path &path)
{
    return mkdir(path.c_str(), 0700) == 0 && chmod(path.c_str(), 0700) == 0;
}

// True only when all bytes were written, flushed to disk and the file closed without error.
// write() relies on the flush: the data should be on disk before the folder is renamed to its
// final place. A failure can leave a partial file behind.
bool writeFile(const std::filesystem::path &path, const std::string &bytes)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    std::size_t done = 0;
    // One call may take only part of the bytes, so the loop goes on from where it stopped. An
    // interrupted call is repeated; a result of 0 counts as failure, which keeps the loop from
    // spinning.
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
    // close stands first so that the descriptor is released even when the flush failed.
    return close(fd) == 0 && synced;
}

std::string frameJson(const Backtrace::Frame &frame)
{
    std::string out = "{\"pc\": " + jsonHex(frame.pc);
    out += ", \"module\": " + jsonString(frame.module);
    out += ", \"function\": " + jsonString(frame.function);
    out += ", \"offset\": " + std::to_string(frame.offset);
    // File and line go together and are left out when the source is unknown, so a reader of the
    // report cannot take them for granted.
    if (!frame.file.empty())
        out += ", \"file\": " + jsonString(frame.file) + ", \"line\": " + std::to_string(frame.line);
    return out + "}";
}

std::string registersJson(const Registers &registers)
{
    std::string out = "{";
    bool first = true;
    for (const auto &[name, value] : registers.values) {
        out += (first ? "" : ", ") + jsonString(name) + ": " + jsonHex(value);
        first = false;
    }
    return out + "}";
}

// Gives either an error or a location, not both. readThreads() sets the error too when a stack was
// read but its file could not be written, so the report does not point at bytes that are missing.
std::string stackJson(const ThreadRecord &thread)
{
    if (!thread.stack.error.empty())
        return "{\"error\": " + jsonString(thread.stack.error) + "}";
    return "{\"start\": " + jsonHex(thread.stack.start) + ", \"size\": " + std::to_string(thread.stack.bytes.size())
        + ", \"file\": " + jsonString(thread.stackFile) + ", \"offset\": " + std::to_string(thread.stackOffset) + "}";
}

std::string backtraceJson(const std::vector<Backtrace::Frame> &frames, const char *indent)
{
    std::string out = "[";
    bool first = true;
    for (const Backtrace::Frame &frame : frames) {
        out += (first ? "\n" : ",\n") + std::string(indent) + frameJson(frame);
        first = false;
    }
    return out + "]";
}

// The kernel ends comm with a newline, which is dropped here. The name is empty when the thread
// has already gone.
std::string threadName(pid_t pid, pid_t tid)
{
    std::string name = readFile("/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid) + "/comm");
    while (!name.empty() && name.back() == '\n')
        name.pop_back();
    return name;
}

// Registers and stack bytes of every thread; the failing thread's
// registers come from its request, the others' from the stopped threads.
// The failing thread's stack goes to stack.bin, the others' one after the
// other to threads.bin: one file to flush to disk, not one per thread.
std::vector<ThreadRecord> readThreads(const protocol::DumpRequest &request, const ProcessFreezer &freezer,
                                      const ProcessMemory &memory, const std::filesystem::path &folder)
{
    std::vector<ThreadRecord> threads;
    std::string others;
    bool crashedListed = false;
    for (const ProcessFreezer::Thread &held : freezer.threads()) {
        ThreadRecord thread;
        thread.tid = held.tid;
        thread.frozen = held.frozen;
        thread.error = held.error;
        thread.crashed = held.tid == request.tid;
        crashedListed = crashedListed || thread.crashed;
        threads.push_back(std::move(thread));
    }
    // The failing thread is reported even when the process could not be
    // held at all.
    if (!crashedListed) {
        ThreadRecord thread;
        thread.tid = request.tid;
        thread.crashed = true;
        thread.error = "not held";
        threads.push_back(std::move(thread));
    }
    for (ThreadRecord &thread : threads) {
        thread.name = threadName(request.pid, thread.tid);
        if (thread.crashed) {
            // The request's context describes the moment of the failure or of the capture. The
            // thread's present registers would show wherever it has got to since, so they are not
            // used, even when it is frozen.
            thread.registers = Registers::fromContext(request.context);
            thread.haveRegisters = true;
        } else if (thread.frozen) {
            std::string error;
            thread.haveRegisters = Registers::fromThread(thread.tid, thread.registers, error);
            if (!thread.haveRegisters)
                thread.error = error;
        }
        if (!thread.haveRegisters) {
            // Reached by a thread that is neither failing nor frozen, or whose registers could not
            // be read. Without a stack pointer there is no place to read from.
            thread.stack.error = "no registers";
            continue;
        }
        thread.stack = memory.stackAt(thread.registers.sp);
        if (!thread.stack.error.empty())
            continue;
        if (thread.crashed) {
            thread.stackFile = "stack.bin";
            if (!writeFile(folder / thread.stackFile, thread.stack.bytes))
                thread.stack.error = "cannot write " + thread.stackFile;
        } else {
            thread.stackFile = "threads.bin";
            // Taken before the append, so it is the sum of the stacks already stored: after stacks
            // of 4096 and 8192 bytes, the third begins at 12288.
            thread.stackOffset = others.size();
            others += thread.stack.bytes;
        }
    }
    // All the other threads share this file, so a failed write marks each of them. The failing
    // thread's stack.bin is not affected.
    if (!others.empty() && !writeFile(folder / "threads.bin", others)) {
        for (ThreadRecord &thread : threads) {
            if (thread.stackFile == "threads.bin")
                thread.stack.error = "cannot write threads.bin";
        }
    }
    return threads;
}

// The return addresses of every held thread. When the process could not be
// held, the failing thread alone is walked, traced for the walk.
void walkThreads(Backtrace &backtrace, std::vector<ThreadRecord> &threads, bool held)
{
    // held is passed on to the attach and also picks the threads below: if true, every frozen one
    // is walked; if false, only the failing one. Each thread passed over gets an error text.
    backtrace.attach(held);
    for (ThreadRecord &thread : threads) {
        if (held ? !thread.frozen : !thread.crashed) {
            thread.backtraceError = "not held";
            continue;
        }
        backtrace.walk(thread.tid, thread.pcs, thread.backtraceError);
    }
}

// Copies each attachment under its bare file name and returns the JSON array that lists them. A
// copy that fails gets an entry with its error, and the rest go on. The attachments folder has to
// exist already.
std::string copyAttachments(const std::vector<std::filesystem::path> &attachments, const std::filesystem::path &folder)
{
    std::string json = "[";
    std::set<std::string> names;
    bool first = true;
    for (const std::filesystem::path &attachment : attachments) {
        std::string name = attachment.filename().string();
        // filename() is empty for a path that ends in a slash, and "." or ".." would name a folder
        // instead of a file in it.
        if (name.empty() || name == "." || name == "..")
            name = "attachment";
        const std::string base = name;
        // Files from different folders may share a name. Three called log.txt become log.txt,
        // 2-log.txt and 3-log.txt; the number is put before base each time, so prefixes do not
        // pile up.
        for (int n = 2; !names.insert(name).second; ++n)
            name = std::to_string(n) + "-" + base;
        const std::filesystem::path copy = folder / "attachments" / name;
        std::error_code copyError;
        std::filesystem::copy_file(attachment, copy, copyError);
        json += (first ? "\n    " : ",\n    ") + std::string("{\"path\": ") + jsonString(attachment.string());
        if (copyError) {
            json += ", \"error\": " + jsonString(copyError.message());
        } else {
            json += ", \"file\": " + jsonString("attachments/" + name)
                + ", \"size\": " + std::to_string(std::filesystem::file_size(copy, copyError));
        }
        json += "}";
        first = false;
    }
    return json + "]";
}

// Has to run before the thaw: a process let go may end and take its /proc entries with it. What
// cannot be read becomes an empty string or an empty list. Like the other parts that begin with a
// comma, the text can only follow an earlier member of the object.
std::string processJson(pid_t pid)
{
    std::error_code error;
    const std::string proc = "/proc/" + std::to_string(pid);
    std::string json = ",\n  \"executable\": " + jsonString(std::filesystem::read_symlink(proc + "/exe", error).string());
    json += ",\n  \"command_line\": [";
    const std::string cmdline = readFile(proc + "/cmdline");
    // Arguments in cmdline each end in a NUL byte. For "app", NUL, "-v", NUL, 7 bytes in all, at
    // goes 0, 4, 7 and two arguments come out, with no empty one at the end. A last argument
    // without its NUL runs to the end of the text, and an empty argument is kept as "".
    for (std::size_t at = 0, n = 0; at < cmdline.size(); ++n) {
        const std::size_t end = cmdline.find('\0', at);
        const std::size_t stop = end == std::string::npos ? cmdline.size() : end;
        json += (n ? ", " : "") + jsonString(std::string_view(cmdline).substr(at, stop - at));
        at = stop + 1;
    }
    return json + "]";
}

std::string annotationsJson(const std::map<std::string, std::string> &annotations)
{
    std::string json = ",\n  \"annotations\": {";
    bool first = true;
    for (const auto &[key, value] : annotations) {
        json += (first ? "" : ", ") + jsonString(key) + ": " + jsonString(value);
        first = false;
    }
    return json + "}";
}

std::string reasonJson(const protocol::DumpRequest &request)
{
    std::string json = ",\n  \"reason\": {";
    if (request.kind == protocol::DumpKind::Signal) {
        json += "\"kind\": \"signal\", \"signal\": " + std::to_string(request.signo)
            + ", \"name\": " + jsonString(signalName(request.signo)) + ", \"code\": " + std::to_string(request.code)
            + ", \"address\": " + jsonHex(request.address);
    } else {
        // One byte longer than the request's field and zeroed, so the text is terminated even when
        // the client filled the field completely.
        char reason[sizeof request.reason + 1] = {};
        std::memcpy(reason, request.reason, sizeof request.reason);
        json += "\"kind\": \"requested\", \"text\": " + jsonString(reason);
    }
    return json + "}";
}

// Works from the mappings taken when the report began, so it can be called after the process has
// been let go.
std::string modulesJson(const ProcessMemory &memory)
{
    std::string json = ",\n  \"modules\": [";
    bool first = true;
    for (const ProcessMemory::Mapping &module : memory.modules()) {
        json += (first ? "\n    " : ",\n    ") + std::string("{\"path\": ") + jsonString(module.path)
            + ", \"start\": " + jsonHex(module.start) + ", \"end\": " + jsonHex(module.end) + "}";
        first = false;
    }
    return json + "]";
}

// frames[i] belongs to threads[i]; the two have to be of the same length and order.
std::string threadsJson(const std::vector<ThreadRecord> &threads,
                        const std::vector<std::vector<Backtrace::Frame>> &frames)
{
    std::string json = ",\n  \"threads\": [";
    for (std::size_t i = 0; i < threads.size(); ++i) {
        const ThreadRecord &thread = threads[i];
        json += (i ? ",\n    " : "\n    ") + std::string("{\"tid\": ") + std::to_string(thread.tid)
            + ", \"name\": " + jsonString(thread.name) + ", \"crashed\": " + (thread.crashed ? "true" : "false")
            + ", \"frozen\": " + (thread.frozen ? "true" : "false");
        if (!thread.error.empty())
            json += ", \"error\": " + jsonString(thread.error);
        if (thread.haveRegisters)
            json += ",\n     \"registers\": " + registersJson(thread.registers);
        json += ",\n     \"stack\": " + stackJson(thread);
        json += ",\n     \"backtrace\": " + backtraceJson(frames[i], "      ");
        // An empty backtrace gets the member as well, even if the walk left no error text, so the
        // lack of frames is always marked.
        if (frames[i].empty() || !thread.backtraceError.empty())
            json += ", \"backtrace_error\": " + jsonString(thread.backtraceError);
        json += "}";
    }
    return json + "]";
}

} // namespace

// The log is kept by reference and has to outlive the writer; the other arguments are moved into
// members and reused for each report.
ReportWriter::ReportWriter(std::filesystem::path database,
                           std::map<std::string, std::string> annotations,
                           std::vector<std::filesystem::path> attachments,
                           HandlerLog &log)
    : m_database(std::move(database)),
      m_annotations(std::move(annotations)),
      m_attachments(std::move(attachments)),
      m_log(log)
{
}

// The same id names the folder in new/ and in pending/. The final step is then a single rename,
// which shows the report whole or not at all.
std::filesystem::path ReportWriter::write(const protocol::DumpRequest &request)
{
    const pid_t pid = request.pid;
    const std::string id = newReportId();
    const std::filesystem::path folder = m_database / CrashReportDatabase::newFolder / id;
    const std::filesystem::path target = m_database / CrashReportDatabase::pendingFolder / id;
    std::error_code error;
    // The stack bytes and the copies may hold anything the process held:
    // the report is its owner's only.
    if (!makePrivateFolder(folder) || !makePrivateFolder(folder / "attachments")) {
        m_log.write("cannot make the report folder " + folder.string() + ": " + std::strerror(errno));
        std::filesystem::remove_all(folder, error);
        return {};
    }

    // Held from here until everything of the process is read: no thread
    // can add a line to the breadcrumbs or move a stack meanwhile.
    ProcessFreezer freezer(pid);
    const bool held = freezer.freeze();
    if (!held) {
        for (const ProcessFreezer::Thread &thread : freezer.threads()) {
            if (!thread.frozen)
                m_log.write("report " + id + ": thread " + std::to_string(thread.tid) + " not held: " + thread.error);
        }
        if (freezer.threads().empty())
            m_log.write("report " + id + ": the process could not be held");
    }
    // Done while the process is held, so the copies match the stacks in time. The price is that
    // large attachments lengthen the stop.
    const std::string attachments = copyAttachments(m_attachments, folder);
    const ProcessMemory memory(pid);
    std::vector<ThreadRecord> threads = readThreads(request, freezer, memory, folder);
    Backtrace backtrace(pid);
    // Stays valid until the end: walkThreads() changes the records in place and nothing is added
    // to the list after this.
    const auto crashed = std::find_if(threads.begin(), threads.end(), [](const ThreadRecord &t) { return t.crashed; });
    // Walking with the threads held needs every walked thread held; the
    // failing one above all.
    walkThreads(backtrace, threads, held || (crashed != threads.end() && crashed->frozen));
    const std::string processPart = processJson(pid);
    // Must come after the last read of stacks, return addresses and /proc. Naming the addresses
    // waits until the process runs again, which keeps the stop shorter.
    freezer.thaw();

    // One list per thread, made even for a thread without addresses, so that an index means the
    // same thread in both vectors.
    std::vector<std::vector<Backtrace::Frame>> frames(threads.size());
    for (std::size_t i = 0; i < threads.size(); ++i) {
        for (std::uint64_t pc : threads[i].pcs)
            frames[i].push_back(backtrace.symbolise(pc));
    }

    std::ostringstream json;
    json << "{\n  \"format\": \"zs-crash-report/1\",\n  \"id\": " << jsonString(id)
         << ",\n  \"time\": " << jsonString(utcNow()) << ",\n  \"pid\": " << pid << ",\n  \"tid\": " << request.tid;
    json << processPart << annotationsJson(m_annotations) << reasonJson(request);
    json << ",\n  \"frozen\": " << (held ? "true" : "false");
    // There is a failing record to point to, because readThreads() adds one when the freezer did
    // not list that thread.
    const ThreadRecord &failing = *crashed;
    const std::size_t failingIndex = std::size_t(crashed - threads.begin());
    json << ",\n  \"registers\": " << registersJson(failing.registers);
    json << ",\n  \"stack\": " << stackJson(failing);
    // The program counter is 0 after a call through a null pointer, and also on a processor whose
    // registers are not read. There is no frame to name then, so the member is left out.
    if (failing.registers.pc)
        json << ",\n  \"crash_frame\": " << frameJson(backtrace.symbolise(failing.registers.pc));
    json << ",\n  \"backtrace\": " << backtraceJson(frames[failingIndex], "    ");
    if (frames[failingIndex].empty() || !failing.backtraceError.empty())
        json << ",\n  \"backtrace_error\": " << jsonString(failing.backtraceError);
    json << threadsJson(threads, frames) << modulesJson(memory);
    json << ",\n  \"attachments\": " << attachments << "\n}\n";

    // pending/ may have been removed meanwhile; made again, as private.
    makePrivateFolder(target.parent_path());
    // If the write fails, the rename is skipped and error stays clear; if the rename fails, error
    // is set. The log line below uses this to choose between the two messages.
    if (!writeFile(folder / "report.json", json.str())
        || (std::filesystem::rename(folder, target, error), error)) {
        m_log.write("cannot put report " + id + " in place: " + (error ? error.message() : std::strerror(errno)));
        // An unfinished report is not kept: stacks and copied attachments go with it, and the
        // caller gets an empty path.
        std::filesystem::remove_all(folder, error);
        return {};
    }
    m_log.write("report " + id + " written for thread " + std::to_string(request.tid) + " of process "
                + std::to_string(pid) + (held ? "" : " (not every thread held)"));
    return target;
}

} // namespace crashpad::handler
