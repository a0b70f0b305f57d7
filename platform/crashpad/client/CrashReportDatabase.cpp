#include <crashpad/CrashReportDatabase.h>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace crashpad {
namespace {

// The database's folders hold what crashed processes held: their owner's
// only, whatever the umask. Folders of ours left wider by an older version
// are narrowed; a symbolic link in their place is refused.
bool makePrivateFolder(const std::filesystem::path &path)
{
    if (mkdir(path.c_str(), 0700) == 0)
        return chmod(path.c_str(), 0700) == 0;
    if (errno != EEXIST)
        return false;
    struct stat info{};
    if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    if (info.st_uid == geteuid() && (info.st_mode & 077))
        chmod(path.c_str(), 0700);
    return true;
}

} // namespace

CrashReportDatabase::CrashReportDatabase(const std::filesystem::path &path)
    : m_settings(path / settingsFile)
{
}

std::unique_ptr<CrashReportDatabase> CrashReportDatabase::Initialize(const base::FilePath &path)
{
    if (path.empty())
        return nullptr;
    for (const char *folder : {newFolder, pendingFolder}) {
        if (!makePrivateFolder(path.path() / folder))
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
