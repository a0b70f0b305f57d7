#include "ZsProcessUtils.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QThread>

#include <signal.h>

namespace ZsProcessUtils {

bool processGone(pid_t pid)
{
    if (kill(pid, 0) != 0)
        return true;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    const int paren = text.lastIndexOf(')');
    return paren >= 0 && paren + 2 < text.size() && text[paren + 2] == 'Z';
}

bool waitGone(pid_t pid)
{
    for (int i = 0; i < 300; ++i) {
        if (processGone(pid))
            return true;
        QThread::msleep(50);
    }
    return false;
}

} // namespace ZsProcessUtils
