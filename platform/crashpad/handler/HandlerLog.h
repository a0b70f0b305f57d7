#pragma once

#include <filesystem>
#include <string_view>

namespace crashpad::handler {

// The handler's own log, "handler.log" in the crash database: the handler
// never writes to the standard streams it was given (they are /dev/null, so
// it holds no pipe of the program's open). Lines are appended with a UTC
// time stamp and the handler's pid; a log grown past 1 MiB is moved aside
// to "handler.log.old" when the handler starts.
class HandlerLog
{
public:
    HandlerLog() = default;
    HandlerLog(const HandlerLog &) = delete;
    HandlerLog &operator=(const HandlerLog &) = delete;
    ~HandlerLog();

    // False when the log cannot be opened; lines then go nowhere.
    bool open(const std::filesystem::path &database);
    void write(std::string_view text);

    static constexpr const char *fileName = "handler.log";

private:
    int m_fd = -1;
};

} // namespace crashpad::handler
