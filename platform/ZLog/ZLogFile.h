#pragma once

#include "zlog_global.h"

#include <QtCore/QString>

// The program's log: once installed, every message (qDebug to qFatal, the
// ZLog streams among them) is appended to a file, and only warnings and
// worse still reach standard error through the handler that was there
// before. A file grown past the size limit is moved aside to "<name>.1"
// (replacing the one before) and a new one begun. Messages may come from any
// thread. Tests do not install it and keep Qt's own handler.
class ZLOG_EXPORT ZLogFile
{
public:
    static constexpr qint64 defaultLimit = 4 * 1024 * 1024;

    // Installs the handler writing to filePath (its folder is made when
    // missing); false, with nothing installed, when the file cannot be
    // opened. Installing again switches to the new file.
    static bool install(const QString &filePath, qint64 limit = defaultLimit);
    // Puts the handler that was there before back; the file is closed.
    static void uninstall();
    // The file being written, or empty when none is installed.
    static QString filePath();

    ZLogFile() = delete;
};
