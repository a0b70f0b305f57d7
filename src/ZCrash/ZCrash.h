#pragma once

#include "zcrash_global.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Crash reporting: an out-of-process crash handler with a local crash
// database (uploads off), annotations and attachments sent with every
// report, and a ring of time-stamped breadcrumb lines kept in a text file
// that is attached as well.
namespace ZCrash {

struct Settings
{
    std::filesystem::path handlerPath;
    // The crash database folder; it also serves as the metrics folder.
    std::filesystem::path databasePath;
    // Sent with every report; of duplicate keys the last one wins.
    std::vector<std::pair<std::string, std::string>> annotations;
    std::vector<std::filesystem::path> attachments;
    // Empty: no breadcrumbs file.
    std::filesystem::path breadcrumbsPath;
    // The most lines kept; 0 records none.
    std::uint64_t breadcrumbCapacity = 0;
};

// Starts crash reporting once per process; true when it runs after the call.
// On false, lastError() tells why. A later call after a success changes
// nothing and returns true. The handler is watched and started again, with
// the same settings, should it end.
ZCRASH_EXPORT bool start(const Settings &settings);
ZCRASH_EXPORT bool isStarted();
// Once started, makes an exception that escapes on the calling thread write
// a report, and gives the thread its own alternate signal stack so that a
// stack overflow on it is reported too. With libstdc++ the terminate
// handler is process-wide, so the one that start installs already covers
// every thread; the signal stack is the thread's own.
ZCRASH_EXPORT void registerThread();
// Records one line (time stamp, two blanks, text) when breadcrumbs are on.
ZCRASH_EXPORT void breadcrumb(std::string_view text);
// Why the last start failed; after a start that succeeded, what it left
// out (an annotation with an empty key, a breadcrumbs path that is a
// symbolic link) or that a restart of the handler failed; else empty.
ZCRASH_EXPORT std::string lastError();

} // namespace ZCrash
