#pragma once

#include "zcore_global.h"

#include <QtCore/QString>

// The program's folders. Work folders lie under the per-user data folder of
// the organisation and application (on Linux $XDG_DATA_HOME/<org>/<app>), so
// the application object sets both names before any of them is asked for.
class ZCORE_EXPORT FSUtils
{
public:
    // The folder of the program file.
    static QString applicationDirPath();
    // The per-user work folder of the application.
    static QString dataDirPath();
    // The crash database.
    static QString backtraceDirPath();
    // Log files and the breadcrumbs file.
    static QString logDirPath();
    // Extensions copied from the installation for this user.
    static QString extensionsWorkPath();
    // The installation's extensions folder.
    static QString extensionsInstallPath();
    // The user's documents folder.
    static QString documentsPath();

    // Creates the work folders (data, backtrace, logs, extensions); false with
    // the first folder that cannot be made in *failedPath.
    static bool createWorkFolders(QString *failedPath = nullptr);

    // Copies the extension plug-ins of the installation folder into the work
    // folder: the libraries whose plug-in metadata names an extension (an
    // "extensions." IID or the extension interface id); other libraries stay
    // where they are. Each file is written aside and renamed into place, so a running
    // instance that has the old copy mapped keeps a whole file; identical
    // files are left alone. Returns how many files were written.
    static int copyExtensionsFromInstallToWorkPath();
    // The same from one folder to another.
    static int copyExtensions(const QString &from, const QString &to);

    FSUtils() = delete;
};
