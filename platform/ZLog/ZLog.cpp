/*
 * Builds the information and error streams by value; the line is written when the caller's stream
 * is destroyed, not here.
 */
#include "ZLog.h"

namespace ZLog {

ZMessageStream logStream(const char *category, const char *function, const char *file, int line)
{
    return ZMessageStream(ZMessageStream::Info, category, function, file, line);
}

ZMessageStream errorStream(int issueId, const char *category, const char *function, const char *file, int line)
{
    return ZMessageStream(ZMessageStream::Error, category, function, file, line, issueId);
}

} // namespace ZLog
