#pragma once

#include "zlog_global.h"
#include "ZMessageStream.h"
#include "ZStatus.h"

namespace ZLog {

// An information line: ZLog::logStream("Cat", Q_FUNC_INFO, "src/File", __LINE__) << "text" << value;
// Written as a QtInfoMsg.
ZLOG_EXPORT ZMessageStream logStream(const char *category, const char *function, const char *file, int line);

// An error line (QtCriticalMsg) that converts to a failed ZStatus:
//     return ZLog::errorStream(1, "Cat", Q_FUNC_INFO, "src/File", __LINE__) << "no name";
ZLOG_EXPORT ZMessageStream errorStream(int issueId, const char *category, const char *function, const char *file,
                                       int line);

} // namespace ZLog
