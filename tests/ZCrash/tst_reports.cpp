// The handler beside the crash itself: what it exposes while it runs, how
// it is restarted, and the clients it does not report.
#include "CrashChild.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtTest/QtTest>

#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The permission bits, including setuid, setgid and sticky, or -1 if the path cannot be examined.
// lstat does not follow a link, so a link in place of a folder shows its own mode.
int modeOf(const QString &path)
{
    struct stat info{};
    return lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

} // namespace

// Each test uses its own temporary directory, and so its own database. A failed check returns from
// the test at once, which is why the handlers are put under a guard as soon as they are known.
class TestReports : public QObject
{
    Q_OBJECT

private slots:
    void runningHandler();
    void restartThatFails();
    void breadcrumbsLinkRefused();
    void secondStartChangesNothing();
    void forkedChildNotReported();
    void hungHandler();
};

void TestReports::runningHandler()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const CrashChild::Paths paths = CrashChild::pathsIn(dir);
    QProcess process;
    pid_t handler = -1;
    QVERIFY(CrashChild::start(process, "inspect", paths, handler));
    CrashChild::HandlerGuard guard{{handler}};

    // Annotations and attachments are nowhere in its command line.
    const QByteArray commandLine = CrashChild::readAll(QStringLiteral("/proc/%1/cmdline").arg(handler));
    // Shows that the command line was really read. Without it, a "<missing>" result would pass all
    // the checks below that look for absent text.
    QVERIFY(commandLine.contains("--database="));
    // The run of x is a short sample of the "big" annotation checked further down.
    for (const char *secret : {"Zorvan Studio", "orphan value", "attachment.txt", "breadcrumbs.txt", "xxxxxxxxxxxxxxxx"})
        QVERIFY2(!commandLine.contains(secret), secret);

    // It holds none of our output open: a parent reading the program's
    // output to the end waits for the program alone.
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(handler));
    // QDir::System is needed because links to pipes and sockets have no target in the file system,
    // and entryList() would otherwise leave them out.
    for (const QString &fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        QVERIFY2(!target.startsWith("pipe:") && !target.contains("pipe"), qPrintable(fd + " -> " + target));
        // Descriptors 0, 1 and 2 are the standard streams; they must be open on /dev/null, not
        // merely detached from our pipes.
        if (fd.toInt() <= 2)
            QCOMPARE(target, QStringLiteral("/dev/null"));
    }

    // The database's folders are private whatever the umask (022 here).
    for (const QString &folder : {paths.database, paths.database + "/new", paths.database + "/pending"})
        QCOMPARE(modeOf(folder), 0700);
    QCOMPARE(modeOf(paths.database + "/handler.log"), 0600);

    // Sent after the checks on the live handler, which depend on the child still running. Closing
    // the channel then gives the child the end of its input.
    process.write("report\n");
    process.closeWriteChannel();
    const CrashChild::Run run = CrashChild::finish(process);
    QVERIFY(run.finished);
    QCOMPARE(run.status, QProcess::NormalExit);
    QCOMPARE(run.code, 0);
    QVERIFY2(run.out.contains("dumped"), run.out.constData());
    // The handler ends on its own some time after the child, so this polls instead of checking
    // once.
    QVERIFY2(CrashChild::waitGone(handler), "the handler outlived its client");

    QDir report;
    QString problem;
    const QJsonObject json = CrashChild::onlyReport(paths.database, report, &problem);
    QVERIFY2(!json.isEmpty(), qPrintable(problem));
    QCOMPARE(json.value("reason").toObject().value("text").toString(), QStringLiteral("inspected"));
    // Far more than one command-line argument can carry.
    QCOMPARE(json.value("annotations").toObject().value("big").toString(), QString(1024 * 1024, 'x'));
    QVERIFY(json.value("frozen").toBool());
    QCOMPARE(modeOf(report.path()), 0700);
    QCOMPARE(modeOf(report.filePath("attachments")), 0700);
}

void TestReports::restartThatFails()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const CrashChild::Paths paths = CrashChild::pathsIn(dir);
    const CrashChild::Run run = CrashChild::run("restart-fails", paths);
    // The child has already ended here, but a handler it named may still be running if a check
    // below fails.
    CrashChild::HandlerGuard guard{run.handlers};
    QVERIFY(run.finished);
    QCOMPARE(run.status, QProcess::NormalExit);
    QCOMPARE(run.code, 0);
    // The message must carry the path that was tried and the system's text for ENOENT. Taking that
    // text from strerror avoids writing it out in the test.
    const QByteArray expected = "restart error crashpad could not restart the handler at "
        + QFile::encodeName(dir.filePath("handler-copy")) + ": cannot run it: " + std::strerror(ENOENT);
    QVERIFY2(run.out.contains(expected), run.out.constData());
}

void TestReports::breadcrumbsLinkRefused()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const CrashChild::Paths paths = CrashChild::pathsIn(dir);
    const QString target = dir.filePath("precious.txt");
    QFile precious(target);
    QVERIFY(precious.open(QIODevice::WriteOnly));
    precious.write("precious\n");
    precious.close();
    // The link must be in place before the child starts, so that the start finds it where the
    // breadcrumbs file belongs.
    QVERIFY(QFile::link(target, paths.breadcrumbs));

    const CrashChild::Run run = CrashChild::run("start-only", paths);
    CrashChild::HandlerGuard guard{run.handlers};
    QVERIFY(run.finished);
    QCOMPARE(run.code, 0);
    // Both problems are reported in one warning, joined by "; " in this order, and the exit code
    // of 0 shows that neither ended the child with an error.
    QCOMPARE(run.warning, "crash annotation with an empty key left out (value \"orphan value\"); "
                          "breadcrumbs file refused, it is a symbolic link: " + paths.breadcrumbs);
    // The old content shows that nothing was written through the link; the next check shows that
    // the link was not replaced by a regular file.
    QCOMPARE(CrashChild::readAll(target), QByteArray("precious\n"));
    QCOMPARE(QFileInfo(paths.breadcrumbs).symLinkTarget(), target);
}

void TestReports::secondStartChangesNothing()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const CrashChild::Paths paths = CrashChild::pathsIn(dir);
    const CrashChild::Run run = CrashChild::run("restart", paths);
    CrashChild::HandlerGuard guard{run.handlers};
    QVERIFY(run.finished);
    QCOMPARE(run.status, QProcess::NormalExit);
    QCOMPARE(run.code, 0);
    QVERIFY2(run.out.contains("second start 1 started 1"), run.out.constData());
    QVERIFY(run.out.contains("atexit marker"));
    QVERIFY2(CrashChild::waitGone(run.handlers.value(0)), "the handler outlived its client");

    // Neither path may exist, since a second start must leave the first database and breadcrumbs
    // file in use.
    QVERIFY(!QFile::exists(paths.database + "/other"));
    QVERIFY(!QFile::exists(paths.breadcrumbs + ".other"));
    // trimmed() removes the final newline, which would otherwise add an empty fifth element to the
    // split.
    const QList<QByteArray> lines = CrashChild::readAll(paths.breadcrumbs).trimmed().split('\n');
    QCOMPARE(lines.size(), 4);
    QVERIFY(lines.last().endsWith("  after second start"));
    QCOMPARE(CrashChild::reportFolders(paths.database, "pending"), QStringList());
    const QJsonObject settings =
        QJsonDocument::fromJson(CrashChild::readAll(QDir(paths.database).filePath("settings.json"))).object();
    // The key must be present and false; a missing file or key gives an undefined value, which
    // does not equal false.
    QCOMPARE(settings.value("uploads_enabled"), QJsonValue(false));
}

void TestReports::forkedChildNotReported()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const CrashChild::Paths paths = CrashChild::pathsIn(dir);
    const CrashChild::Run run = CrashChild::run("forked-child", paths);
    CrashChild::HandlerGuard guard{run.handlers};
    QVERIFY(run.finished);
    QCOMPARE(run.status, QProcess::NormalExit);
    QCOMPARE(run.code, 0);
    // The forked child did die of SIGSEGV, so the empty folders below mean that a real crash went
    // unreported, not that none happened.
    QVERIFY2(run.out.contains("forked child signal " + QByteArray::number(SIGSEGV)), run.out.constData());
    QVERIFY2(CrashChild::waitGone(run.handlers.value(0)), "the handler outlived its client");
    QCOMPARE(CrashChild::reportFolders(paths.database, "pending"), QStringList());
    // Checking new/ as well as pending/ also rules out a report that was begun but never
    // completed.
    QCOMPARE(CrashChild::reportFolders(paths.database, "new"), QStringList());
}

void TestReports::hungHandler()
{
    // A handler that is stopped, not ended, is not restarted; the crashing
    // process must still end, by its own signal, without a report.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const CrashChild::Paths paths = CrashChild::pathsIn(dir);
    const CrashChild::Run run = CrashChild::run("hung-handler", paths);
    // Essential here: a stopped handler cannot end by itself, whereas SIGKILL ends a stopped
    // process too.
    CrashChild::HandlerGuard guard{run.handlers};
    QVERIFY(run.finished);
    QVERIFY2(!run.handlers.isEmpty(), run.out.constData());
    // After a crash exit the code is the signal number, so both checks together show that the
    // process died of its original SIGSEGV. The finished check above rules out a child that hung
    // and was killed by finish().
    QCOMPARE(run.status, QProcess::CrashExit);
    QCOMPARE(run.code, int(SIGSEGV));
    QCOMPARE(CrashChild::reportFolders(paths.database, "pending"), QStringList());
}

QTEST_GUILESS_MAIN(TestReports)
#include "tst_reports.moc"
