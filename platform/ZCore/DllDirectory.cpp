/*
 * Records the plug-in library folder and, on Windows, hands it to the loader as well. The folder
 * must be set before a library that depends on it is loaded.
 */
#include "DllDirectory.h"

#include "ZStartupTrace.h"

#include <QtCore/QDir>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {
QString s_dllDirectory;
} // namespace

namespace ZCore {

void setDllDirectory(const QString &folder)
{
    s_dllDirectory = folder;
#ifdef Q_OS_WIN
    // The temporary string behind utf16() lives until the call returns.
    SetDllDirectoryW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(folder).utf16()));
#endif
    ZStartupTrace::write(QStringLiteral("dll directory %1").arg(folder));
}

QString dllDirectory()
{
    return s_dllDirectory;
}

} // namespace ZCore
