/*
 * Appends lines to a trace file named by the environment, and does nothing when none is named.
 */
#include "ZStartupTrace.h"

#include <QtCore/QFile>
#include <QtCore/QMutex>
#include <QtCore/QString>

namespace {

QString tracePath()
{
    // Read once, so later changes to the variable have no effect.
    static const QString path = qEnvironmentVariable("ZS_STARTUP_TRACE");
    return path;
}

} // namespace

bool ZStartupTrace::isEnabled()
{
    return !tracePath().isEmpty();
}

void ZStartupTrace::write(const QString &line)
{
    if (!isEnabled())
        return;
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    // Closing the file at the end of each call flushes the line.
    QFile file(tracePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    file.write(line.toUtf8());
    file.write("\n");
}
