/*
 * Appends stamped lines to a log file in the database directory, after moving an overlong one
 * aside. Logging is best effort: when opening fails the descriptor stays negative and write
 * returns at once.
 */
#include "HandlerLog.h"

#include <cerrno>
#include <ctime>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace crashpad::handler {
namespace {

constexpr std::uintmax_t longestLog = 1024 * 1024;

} // namespace

HandlerLog::~HandlerLog()
{
    if (m_fd >= 0)
        close(m_fd);
}

bool HandlerLog::open(const std::filesystem::path &database)
{
    const std::filesystem::path path = database / fileName;
    std::error_code error;
    // On failure file_size returns the largest uintmax_t value, which passes the size test, so the
    // error is looked at after it.
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error))
        && std::filesystem::file_size(path, error) > longestLog && !error) {
        std::filesystem::path old = path;
        old += ".old";
        // If the rename fails, the open below simply goes on with the long file.
        std::filesystem::rename(path, old, error);
    }
    m_fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    return m_fd >= 0;
}

void HandlerLog::write(std::string_view text)
{
    if (m_fd < 0)
        return;
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char stamp[64];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &parts);
    std::string line = stamp;
    line += " [" + std::to_string(getpid()) + "] ";
    line += text;
    line += '\n';
    // One write per line: appends from two handlers on one database do not
    // interleave within a line.
    std::size_t done = 0;
    // Repeats only after an interrupted or partial write; on another failure the rest of the line
    // is dropped.
    while (done < line.size()) {
        const ssize_t n = ::write(m_fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += std::size_t(n);
    }
}

} // namespace crashpad::handler
