#pragma once

#include "../client/DumpProtocol.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <sys/types.h>

namespace crashpad::handler {

class HandlerLog;

// Writes one report of the client process into the crash database:
// new/<id>/ is filled (report.json, stack.bin with the failing thread's
// stack, threads.bin with the other threads' stacks, attachments/) and then
// renamed to pending/<id>/, so a report in pending/ is always complete.
//
// Every thread of the process is frozen first; then the attachments are
// copied and every thread's registers, stack and return addresses are read;
// then the process is let go, and the report is put together.
//
// report.json holds: "format", "id", "time" (UTC), "pid", "tid",
// "executable", "command_line", "annotations" (object), "reason"
// ({"kind":"signal", "signal", "name", "code", "address"} or
// {"kind":"requested", "text"}), "frozen" (whether every thread was held),
// "registers", "stack" ({"start", "size", "file", "offset"} or {"error"}),
// "crash_frame" and "backtrace" (frames: pc, module, function, offset,
// file, line; "backtrace_error" where the walk failed) of the failing
// thread, "threads" (per thread: "tid", "name", "crashed", "frozen",
// "error" when it could not be held, "registers", "stack", "backtrace",
// "backtrace_error"), "modules" (path, start, end) and "attachments"
// ({"path", "file", "size"} or {"path", "error"}).
class ReportWriter
{
public:
    ReportWriter(std::filesystem::path database,
                 std::map<std::string, std::string> annotations,
                 std::vector<std::filesystem::path> attachments,
                 HandlerLog &log);

    // Returns the report's folder in pending/, or an empty path on failure.
    std::filesystem::path write(const protocol::DumpRequest &request);

private:
    std::filesystem::path m_database;
    std::map<std::string, std::string> m_annotations;
    std::vector<std::filesystem::path> m_attachments;
    HandlerLog &m_log;
};

} // namespace crashpad::handler
