#include "ZCrash.h"

#include <crashpad/CrashReportDatabase.h>
#include <crashpad/CrashpadClient.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cxxabi.h>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <typeinfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ZCrash {

[[noreturn]] void onTerminate() noexcept;

namespace {

// One per process and never destroyed, so a breadcrumb from a thread that
// outlives static destruction still finds its state.
struct State
{
    std::mutex stateMutex;
    std::atomic<bool> started{false};
    std::string lastErrorText;
    // For the message when a restart of the handler fails.
    std::filesystem::path handlerPath;

    std::mutex breadcrumbMutex; // taken after stateMutex, never before
    std::filesystem::path breadcrumbFile;
    std::uint64_t breadcrumbLimit = 0;
    std::deque<std::string> breadcrumbRing;
};

State &state()
{
    static State *const instance = new State;
    return *instance;
}

crashpad::CrashpadClient &crashpadClient()
{
    static crashpad::CrashpadClient *const client = new crashpad::CrashpadClient;
    return *client;
}

// Local time without the shared buffer of localtime(), which another
// thread may be overwriting.
bool toLocalTime(std::time_t seconds, std::tm &parts)
{
#if defined(_WIN32)
    return localtime_s(&parts, &seconds) == 0;
#else
    return localtime_r(&seconds, &parts) != nullptr;
#endif
}

// Writes the whole ring to a file descriptor.
bool writeLines(int fd, const std::deque<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines) {
        text += line;
        text += '\n';
    }
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

// Never follows a symbolic link: a link planted where the breadcrumbs go
// must not have us overwrite the file it points to.
int openForWriting(const std::filesystem::path &path)
{
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
}

std::filesystem::path asidePath(const std::filesystem::path &file)
{
    std::filesystem::path aside = file;
    aside += ".new";
    return aside;
}

bool isSymlink(const std::filesystem::path &path)
{
    struct stat info{};
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// Text built into a fixed buffer: the terminate handler may run with the
// heap exhausted.
class FixedText
{
public:
    FixedText(char *text, std::size_t size) : m_text(text), m_size(size) { m_text[0] = '\0'; }

    void add(const char *text, std::size_t length)
    {
        for (std::size_t i = 0; i < length && text[i] && m_used + 1 < m_size; ++i)
            m_text[m_used++] = text[i];
        m_text[m_used] = '\0';
    }
    void add(const char *text) { add(text, std::strlen(text)); }

private:
    char *m_text;
    std::size_t m_size;
    std::size_t m_used = 0;
};

// The readable form of a mangled class name ("St13runtime_error",
// "N5ZCore5ErrorE", "7Problem"), without the heap; false for any other form
// (templates and the like), which then shows as it is.
bool addClassName(FixedText &out, const char *mangled)
{
    char scratch[256];
    FixedText name(scratch, sizeof scratch);
    const char *p = mangled;
    const bool nested = *p == 'N';
    if (nested)
        ++p;
    bool first = true;
    if (p[0] == 'S' && p[1] == 't') {
        name.add("std");
        first = false;
        p += 2;
    }
    int parts = 0;
    while (*p && *p != 'E') {
        if (*p < '0' || *p > '9')
            return false;
        std::size_t length = 0;
        for (; *p >= '0' && *p <= '9'; ++p) {
            length = length * 10 + std::size_t(*p - '0');
            if (length > sizeof scratch)
                return false;
        }
        for (std::size_t i = 0; i < length; ++i) {
            if (!p[i])
                return false;
        }
        if (!first)
            name.add("::");
        name.add(p, length);
        p += length;
        first = false;
        ++parts;
        if (!nested)
            break;
    }
    if (nested) {
        if (*p != 'E')
            return false;
        ++p;
    }
    if (*p || parts == 0)
        return false;
    out.add(scratch);
    return true;
}

// What escaped, for the report's reason. Nothing here takes memory from
// the heap; reading what() rethrows, which the runtime serves from its
// emergency pool when the heap is exhausted.
void describeTermination(char *text, std::size_t size)
{
    FixedText out(text, size);
    const std::exception_ptr current = std::current_exception();
    if (!current) {
        out.add("std::terminate called without an active exception");
        return;
    }
    out.add("uncaught exception: ");
    const std::type_info *info = abi::__cxa_current_exception_type();
    if (!info)
        out.add("unknown type");
    else if (!addClassName(out, info->name()))
        out.add(info->name());
    try {
        std::rethrow_exception(current);
    } catch (const std::exception &error) {
        const char *what = error.what();
        if (what && *what) {
            out.add(": ");
            out.add(what);
        }
    } catch (...) {
    }
}

} // namespace

bool start(const Settings &settings)
{
    State &s = state();
    std::lock_guard<std::mutex> lock(s.stateMutex);
    if (s.started.load())
        return true;

    std::error_code error;
    if (!std::filesystem::exists(settings.handlerPath, error) || error) {
        s.lastErrorText = "crashpad handler not found: " + settings.handlerPath.string();
        return false;
    }
    error.clear();
    const bool databaseExisted = std::filesystem::exists(settings.databasePath, error);
    error.clear();
    std::filesystem::create_directories(settings.databasePath, error);
    if (error) {
        s.lastErrorText = "cannot create the crash database at " + settings.databasePath.string() + ": "
            + error.message();
        return false;
    }
    // A database folder we make is its owner's only; the folders above it
    // are the caller's and keep the umask.
    if (!databaseExisted)
        std::filesystem::permissions(settings.databasePath, std::filesystem::perms::owner_all, error);

    const base::FilePath database(settings.databasePath);
    if (std::unique_ptr<crashpad::CrashReportDatabase> db = crashpad::CrashReportDatabase::Initialize(database)) {
        if (crashpad::Settings *dbSettings = db->GetSettings())
            dbSettings->SetUploadsEnabled(false);
    }

    // What was left out: said by lastError after a start that succeeds.
    std::string notes;
    const auto note = [&notes](const std::string &text) { notes += (notes.empty() ? "" : "; ") + text; };

    std::map<std::string, std::string> annotations;
    for (const auto &[key, value] : settings.annotations)
        annotations[key] = value;
    // The handler leaves it out too, with a line in its log.
    if (const auto empty = annotations.find(std::string()); empty != annotations.end())
        note("crash annotation with an empty key left out (value \"" + empty->second.substr(0, 80)
             + (empty->second.size() > 80 ? "...\")" : "\")"));

    std::vector<base::FilePath> attachments;
    for (const std::filesystem::path &attachment : settings.attachments)
        attachments.emplace_back(attachment);

    if (!settings.breadcrumbsPath.empty()) {
        const bool link = isSymlink(settings.breadcrumbsPath);
        {
            std::lock_guard<std::mutex> breadcrumbLock(s.breadcrumbMutex);
            // A link is refused rather than written through: breadcrumbs
            // stay off.
            s.breadcrumbFile = link ? std::filesystem::path() : settings.breadcrumbsPath;
            s.breadcrumbLimit = link ? 0 : settings.breadcrumbCapacity;
            s.breadcrumbRing.clear();
        }
        if (link) {
            note("breadcrumbs file refused, it is a symbolic link: " + settings.breadcrumbsPath.string());
        } else {
            // Left by a process that ended while it rewrote the file.
            const std::filesystem::path aside = asidePath(settings.breadcrumbsPath);
            if (std::filesystem::symlink_status(aside, error).type() != std::filesystem::file_type::not_found)
                std::filesystem::remove(aside, error);
            const int fd = openForWriting(settings.breadcrumbsPath);
            if (fd >= 0)
                ::close(fd);
            attachments.emplace_back(settings.breadcrumbsPath);
        }
    }

    const std::vector<std::string> arguments{"--no-rate-limit"};
    crashpad::CrashpadClient &client = crashpadClient();
    const bool running = client.StartHandler(base::FilePath(settings.handlerPath), database, database,
                                             std::string(), std::string(), annotations, arguments, true, false,
                                             attachments);
    if (!running) {
        const std::string why = client.HandlerError();
        s.lastErrorText = "crashpad refused to start the handler at " + settings.handlerPath.string()
            + (why.empty() ? "" : ": " + why);
        return false;
    }
    std::set_terminate(&onTerminate);
    s.handlerPath = settings.handlerPath;
    s.lastErrorText = notes;
    s.started.store(true);
    return true;
}

bool isStarted()
{
    return state().started.load();
}

void registerThread()
{
    if (!state().started.load())
        return;
    std::set_terminate(&onTerminate);
    crashpad::CrashpadClient::InstallSignalStack();
}

void breadcrumb(std::string_view text)
{
    State &s = state();
    std::unique_lock<std::mutex> lock(s.breadcrumbMutex);
    if (s.breadcrumbFile.empty() || s.breadcrumbLimit == 0)
        return;
    // While a report is taken the ring stands still, so the report holds
    // the lines written before the failure rather than the ones after it.
    // After a fatal failure this waits until the process ends.
    while (crashpad::CrashpadClient::DumpInProgress()) {
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        lock.lock();
    }

    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;
    const std::int64_t ticks =
        std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::tm parts{};
    char date[32] = {};
    if (toLocalTime(std::time_t(ticks / 10000000), parts))
        std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &parts);
    char millis[8] = {};
    std::snprintf(millis, sizeof millis, ".%03d", int((ticks / 10000) % 1000));

    std::string line;
    line.reserve(sizeof date + sizeof millis + 2 + text.size());
    line += date;
    line += millis;
    line += "  ";
    line += text;
    s.breadcrumbRing.push_back(std::move(line));
    while (s.breadcrumbRing.size() > s.breadcrumbLimit)
        s.breadcrumbRing.pop_front();

    // Written aside and renamed over the file: a report copies the file
    // while other threads go on adding lines, and must find the whole ring
    // rather than a file just emptied for rewriting. Where nothing can be
    // made beside it, the file is rewritten in place.
    const std::filesystem::path aside = asidePath(s.breadcrumbFile);
    const int fd = openForWriting(aside);
    if (fd >= 0) {
        const bool written = writeLines(fd, s.breadcrumbRing);
        std::error_code error;
        if (::close(fd) == 0 && written && (std::filesystem::rename(aside, s.breadcrumbFile, error), !error))
            return;
        std::filesystem::remove(aside, error);
    }
    const int direct = openForWriting(s.breadcrumbFile);
    if (direct >= 0) {
        writeLines(direct, s.breadcrumbRing);
        ::close(direct);
    }
}

std::string lastError()
{
    State &s = state();
    std::lock_guard<std::mutex> lock(s.stateMutex);
    if (s.started.load()) {
        const std::string restart = crashpadClient().HandlerError();
        if (!restart.empty())
            return "crashpad could not restart the handler at " + s.handlerPath.string() + ": " + restart;
    }
    return s.lastErrorText;
}

// Takes no lock: the thread that failed may be any thread, even one that
// holds a lock of ours.
void onTerminate() noexcept
{
    crashpad::NativeCPUContext context;
    crashpad::CaptureContext(&context);
    char reason[256];
    describeTermination(reason, sizeof reason);
    crashpad::CrashpadClient::DumpWithoutCrash(&context, reason);
    std::_Exit(1);
}

} // namespace ZCrash
