#include <crashpad/CrashReportDatabase.h>

#include <system_error>

namespace crashpad {

CrashReportDatabase::CrashReportDatabase(const std::filesystem::path &path)
    : m_settings(path / settingsFile)
{
}

std::unique_ptr<CrashReportDatabase> CrashReportDatabase::Initialize(const base::FilePath &path)
{
    if (path.empty())
        return nullptr;
    std::error_code error;
    for (const char *folder : {newFolder, pendingFolder}) {
        std::filesystem::create_directories(path.path() / folder, error);
        if (error)
            return nullptr;
    }
    std::unique_ptr<CrashReportDatabase> database(new CrashReportDatabase(path.path()));
    // A new database starts with uploads off.
    bool enabled = false;
    if (!database->m_settings.GetUploadsEnabled(&enabled) && !database->m_settings.SetUploadsEnabled(false))
        return nullptr;
    return database;
}

Settings *CrashReportDatabase::GetSettings()
{
    return &m_settings;
}

} // namespace crashpad
