#pragma once

#include "FilePath.h"
#include "Settings.h"
#include "crashpad_global.h"

#include <memory>

namespace crashpad {

// The local crash database. Layout of its folder:
//   settings.json       {"uploads_enabled": false}; nothing is ever uploaded
//   handler.log         what the handler did and what it refused
//   new/<id>/           a report while the handler writes it
//   pending/<id>/       complete reports: report.json, the stacks of every
//                       thread (stack.bin for the failing one, threads.bin
//                       for the others, each at its offset) and attachments/
//                       (copies taken at dump time)
// A report folder is renamed from new/ to pending/ only once it is complete.
// new/, pending/ and every report are their owner's only (0700), as they
// hold bytes of the process.
class CRASHPAD_EXPORT CrashReportDatabase
{
public:
    static std::unique_ptr<CrashReportDatabase> Initialize(const base::FilePath &path);

    Settings *GetSettings();

    static constexpr const char *newFolder = "new";
    static constexpr const char *pendingFolder = "pending";
    static constexpr const char *settingsFile = "settings.json";

private:
    explicit CrashReportDatabase(const std::filesystem::path &path);

    Settings m_settings;
};

} // namespace crashpad
