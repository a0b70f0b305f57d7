#include "ZCrash.h"

#include <crashpad/CrashReportDatabase.h>
#include <crashpad/CrashpadClient.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cxxabi.h>
#include <deque>
#include <exception>
#include <fstream>
#include <map>
#include <mutex>
#include <system_error>
#include <typeinfo>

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

void writeLines(std::ofstream &out, const std::deque<std::string> &lines)
{
    for (const std::string &line : lines)
        out << line << '\n';
}

// What escaped, for the report's reason.
void describeTermination(char *text, std::size_t size)
{
    const std::exception_ptr current = std::current_exception();
    if (!current) {
        std::snprintf(text, size, "std::terminate called without an active exception");
        return;
    }
    std::string type = "unknown type";
    if (const std::type_info *info = abi::__cxa_current_exception_type()) {
        int status = 0;
        char *plain = abi::__cxa_demangle(info->name(), nullptr, nullptr, &status);
        type = status == 0 && plain ? plain : info->name();
        std::free(plain);
    }
    std::string what;
    try {
        std::rethrow_exception(current);
    } catch (const std::exception &error) {
        what = error.what();
    } catch (...) {
    }
    if (what.empty())
        std::snprintf(text, size, "uncaught exception: %s", type.c_str());
    else
        std::snprintf(text, size, "uncaught exception: %s: %s", type.c_str(), what.c_str());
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
    std::filesystem::create_directories(settings.databasePath, error);
    if (error) {
        s.lastErrorText = "cannot create the crash database at " + settings.databasePath.string() + ": "
            + error.message();
        return false;
    }

    const base::FilePath database(settings.databasePath);
    if (std::unique_ptr<crashpad::CrashReportDatabase> db = crashpad::CrashReportDatabase::Initialize(database)) {
        if (crashpad::Settings *dbSettings = db->GetSettings())
            dbSettings->SetUploadsEnabled(false);
    }

    std::map<std::string, std::string> annotations;
    for (const auto &[key, value] : settings.annotations)
        annotations[key] = value;

    std::vector<base::FilePath> attachments;
    for (const std::filesystem::path &attachment : settings.attachments)
        attachments.emplace_back(attachment);

    if (!settings.breadcrumbsPath.empty()) {
        {
            std::lock_guard<std::mutex> breadcrumbLock(s.breadcrumbMutex);
            s.breadcrumbFile = settings.breadcrumbsPath;
            s.breadcrumbLimit = settings.breadcrumbCapacity;
            s.breadcrumbRing.clear();
        }
        std::ofstream(settings.breadcrumbsPath, std::ios::out | std::ios::trunc);
        attachments.emplace_back(settings.breadcrumbsPath);
    }

    const std::vector<std::string> arguments{"--no-rate-limit"};
    const bool running = crashpadClient().StartHandler(base::FilePath(settings.handlerPath), database, database,
                                                       std::string(), std::string(), annotations, arguments,
                                                       true, false, attachments);
    if (!running) {
        s.lastErrorText = "crashpad refused to start the handler at " + settings.handlerPath.string();
        return false;
    }
    std::set_terminate(&onTerminate);
    s.lastErrorText.clear();
    s.started.store(true);
    return true;
}

bool isStarted()
{
    return state().started.load();
}

void registerThread()
{
    if (state().started.load())
        std::set_terminate(&onTerminate);
}

void breadcrumb(std::string_view text)
{
    State &s = state();
    std::lock_guard<std::mutex> lock(s.breadcrumbMutex);
    if (s.breadcrumbFile.empty() || s.breadcrumbLimit == 0)
        return;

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
    std::filesystem::path aside = s.breadcrumbFile;
    aside += ".new";
    {
        std::ofstream out(aside, std::ios::out | std::ios::trunc);
        if (out) {
            writeLines(out, s.breadcrumbRing);
            out.close();
            std::error_code error;
            if (out && (std::filesystem::rename(aside, s.breadcrumbFile, error), !error))
                return;
            std::filesystem::remove(aside, error);
        }
    }
    std::ofstream out(s.breadcrumbFile, std::ios::out | std::ios::trunc);
    if (out)
        writeLines(out, s.breadcrumbRing);
}

std::string lastError()
{
    State &s = state();
    std::lock_guard<std::mutex> lock(s.stateMutex);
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
