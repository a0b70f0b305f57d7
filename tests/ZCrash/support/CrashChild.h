#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

#include <sys/types.h>

// Runs zcrash_child, which starts crash reporting and fails in the way its
// mode names, and reads what it left: its exit, its output and the report.
class CrashChild
{
public:
    struct Paths
    {
        QString database;
        QString breadcrumbs;
        QString attachment;
    };

    struct Run
    {
        bool finished = false;
        QProcess::ExitStatus status = QProcess::NormalExit;
        int code = -1; // the signal number after a crash
        QByteArray out;
        QByteArray err;
        QList<pid_t> handlers;    // every handler it named, the first one first
        QSet<long> crashingThreads;
        QString warning;          // what the start left out
    };

    static Paths pathsIn(const QTemporaryDir &dir);

    // Runs the child to its end (two minutes at most).
    static Run run(const QString &mode, const Paths &paths);
    // Starts the child and waits for it to name its handler; finish()
    // ends the run.
    static bool start(QProcess &process, const QString &mode, const Paths &paths, pid_t &handler);
    static Run finish(QProcess &process);

    static bool processGone(pid_t pid);
    static bool waitGone(pid_t pid);

    static QStringList reportFolders(const QString &database, const char *folder);
    static QByteArray readAll(const QString &path);
    // The one report in pending/, parsed; empty with *error set otherwise.
    static QJsonObject onlyReport(const QString &database, QDir &folder, QString *error);
    static bool backtraceHas(const QJsonValue &frames, const QString &function);
    // What one attachment of the report holds, by its original path.
    static QByteArray attachment(const QJsonObject &report, const QDir &folder, const QString &path);

    // Kills handlers that a failed test left behind (they are not our
    // children).
    struct HandlerGuard
    {
        QList<pid_t> pids;
        ~HandlerGuard();
    };
};
