#include "ZLogFile.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>

#include <cstdio>

namespace {

struct LogState
{
    QMutex mutex;
    QFile file;
    qint64 limit = ZLogFile::defaultLimit;
    QtMessageHandler previous = nullptr;
    bool installed = false;
};

// Never destroyed: messages can still come while statics are torn down.
LogState &state()
{
    static LogState *s = new LogState;
    return *s;
}

const char *levelName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return "debug";
    case QtInfoMsg:
        return "info";
    case QtWarningMsg:
        return "warning";
    case QtCriticalMsg:
        return "critical";
    case QtFatalMsg:
        return "fatal";
    }
    return "info";
}

// Called with the mutex held.
void rotateIfFull(LogState &s)
{
    if (!s.file.isOpen() || s.file.size() < s.limit)
        return;
    const QString path = s.file.fileName();
    s.file.close();
    const QString aside = path + QStringLiteral(".1");
    QFile::remove(aside);
    QFile::rename(path, aside);
    s.file.setFileName(path);
    if (!s.file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        std::fprintf(stderr, "log: cannot open %s again\n", qPrintable(path));
}

void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    LogState &s = state();
    QtMessageHandler previous = nullptr;
    {
        QMutexLocker lock(&s.mutex);
        previous = s.previous;
        if (s.file.isOpen()) {
            QByteArray line = QDateTime::currentDateTime().toString(Qt::ISODateWithMs).toUtf8();
            line += ' ';
            line += levelName(type);
            if (context.category && qstrcmp(context.category, "default") != 0) {
                line += ' ';
                line += context.category;
            }
            line += ": ";
            line += message.toUtf8();
            line += '\n';
            s.file.write(line);
            s.file.flush();
            rotateIfFull(s);
        }
    }
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    if (previous)
        previous(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

bool ZLogFile::install(const QString &filePath, qint64 limit)
{
    LogState &s = state();
    {
        QMutexLocker lock(&s.mutex);
        QDir().mkpath(QFileInfo(filePath).absolutePath());
        QFile file(filePath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
            return false;
        file.close();
        s.file.close();
        s.file.setFileName(filePath);
        s.limit = limit > 0 ? limit : defaultLimit;
        if (!s.file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
            return false;
        rotateIfFull(s);
        if (s.installed)
            return true;
        s.installed = true;
    }
    // Outside the lock: a message from the old handler must not wait on it.
    QtMessageHandler previous = qInstallMessageHandler(&handler);
    QMutexLocker lock(&s.mutex);
    s.previous = previous;
    return true;
}

void ZLogFile::uninstall()
{
    LogState &s = state();
    QtMessageHandler previous = nullptr;
    {
        QMutexLocker lock(&s.mutex);
        if (!s.installed)
            return;
        s.installed = false;
        previous = s.previous;
        s.previous = nullptr;
        s.file.close();
    }
    qInstallMessageHandler(previous);
}

QString ZLogFile::filePath()
{
    LogState &s = state();
    QMutexLocker lock(&s.mutex);
    return s.installed ? s.file.fileName() : QString();
}
