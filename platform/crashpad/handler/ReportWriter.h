#pragma once

#include "../client/DumpProtocol.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <sys/types.h>

namespace crashpad::handler {

// Writes one report of the client process into the crash database:
// new/<id>/ is filled (report.json, stack.bin, attachments/) and then
// renamed to pending/<id>/, so a report in pending/ is always complete.
//
// report.json holds: "format", "id", "time" (UTC), "pid", "tid",
// "executable", "command_line", "annotations" (object), "reason"
// ({"kind":"signal", "signal", "name", "code", "address"} or
// {"kind":"requested", "text"}), "registers" (name -> hex), "stack"
// ({"start", "size", "file"} or {"error"}), "threads", "modules" (path,
// start, end), "crash_frame", "backtrace" (frames: pc, module, function,
// offset, file, line), "backtrace_error" where the walk failed, and
// "attachments" ({"path", "file", "size"} or {"path", "error"}).
class ReportWriter
{
public:
    ReportWriter(std::filesystem::path database,
                 std::map<std::string, std::string> annotations,
                 std::vector<std::filesystem::path> attachments);

    // Returns the report's folder in pending/, or an empty path on failure.
    std::filesystem::path write(const protocol::DumpRequest &request);

private:
    std::filesystem::path m_database;
    std::map<std::string, std::string> m_annotations;
    std::vector<std::filesystem::path> m_attachments;
};

} // namespace crashpad::handler
