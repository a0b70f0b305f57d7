#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtTest/QtTest>

#include <csignal>

#include <sys/types.h>

namespace {

struct ChildRun
{
    bool finished = false;
    QProcess::ExitStatus status = QProcess::NormalExit;
    int code = -1; // the signal number after a crash
    QByteArray out;
    QByteArray err;
    pid_t handler = -1;
};

struct Paths
{
    QString database;
    QString breadcrumbs;
    QString attachment;
};

Paths pathsIn(const QTemporaryDir &dir)
{
    return {dir.filePath("crash db"), dir.filePath("breadcrumbs.txt"), dir.filePath("attachment.txt")};
}

ChildRun runChild(const QString &mode, const Paths &paths)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Our signal handlers, not the sanitizer's, must see the failure.
    environment.insert("ASAN_OPTIONS", "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_abort=0:"
                                       "handle_sigill=0:detect_leaks=0:allow_user_segv_handler=1");
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(ZS_CRASH_CHILD),
                  {mode, QStringLiteral(ZS_CRASH_HANDLER), paths.database, paths.breadcrumbs, paths.attachment});
    ChildRun run;
    run.finished = process.waitForFinished(120000);
    if (!run.finished) {
        process.kill();
        process.waitForFinished();
    }
    run.status = process.exitStatus();
    run.code = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    for (const QByteArray &line : run.out.split('\n')) {
        if (line.startsWith("handler "))
            run.handler = pid_t(line.mid(8).toInt());
    }
    return run;
}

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

// Kills a handler that a failed test left behind (it is not our child).
struct HandlerGuard
{
    pid_t pid = -1;
    ~HandlerGuard()
    {
        if (pid > 0 && !processGone(pid))
            kill(pid, SIGKILL);
    }
};

QStringList reportFolders(const QString &database, const char *folder)
{
    return QDir(QDir(database).filePath(folder)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool backtraceHas(const QJsonArray &frames, const QString &function)
{
    for (const QJsonValue &frame : frames) {
        if (frame.toObject().value("function").toString().contains(function))
            return true;
    }
    return false;
}

} // namespace

class TestReports : public QObject
{
    Q_OBJECT

private slots:
    void failure_data();
    void failure();
    void secondStartChangesNothing();
    void forkedChildNotReported();
    void unreachableHandler_data();
    void unreachableHandler();
};

void TestReports::failure_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("crashes");
    QTest::addColumn<int>("code");            // exit code, or the signal
    QTest::addColumn<QString>("reason");      // signal name, or the reason text's start
    QTest::addColumn<QString>("lastLine");    // the newest breadcrumb
    QTest::addColumn<QString>("function");    // must show in the backtrace

    QTest::newRow("uncaught exception on a registered thread")
        << "exception" << false << 1 << "uncaught exception: std::runtime_error: boom" << "thread throws"
        << "throwFromThread";
    QTest::newRow("SIGSEGV") << "segv" << true << int(SIGSEGV) << "SIGSEGV" << "about to crash" << "crashWithSegv";
    QTest::newRow("SIGSEGV on another thread")
        << "segv-thread" << true << int(SIGSEGV) << "SIGSEGV" << "thread crashes" << "crashWithSegv";
    QTest::newRow("SIGSEGV on two threads")
        << "segv-two-threads" << true << int(SIGSEGV) << "SIGSEGV" << "two threads crash" << "crashWithSegv";
    QTest::newRow("stack overflow")
        << "stack-overflow" << true << int(SIGSEGV) << "SIGSEGV" << "about to overflow" << "recurse";
    QTest::newRow("abort") << "abort" << true << int(SIGABRT) << "SIGABRT" << "about to abort" << "abort";
}

void TestReports::failure()
{
    QFETCH(QString, mode);
    QFETCH(bool, crashes);
    QFETCH(int, code);
    QFETCH(QString, reason);
    QFETCH(QString, lastLine);
    QFETCH(QString, function);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Paths paths = pathsIn(dir);

    const ChildRun run = runChild(mode, paths);
    // The failing process waits for its report: once it has ended, the
    // report is in place.
    const QStringList reportsAtExit = reportFolders(paths.database, "pending");
    HandlerGuard guard{run.handler};
    QVERIFY(run.finished);
    QVERIFY2(run.handler > 0, run.out.constData());
    QCOMPARE(reportsAtExit.size(), 1);
    QCOMPARE(run.status, crashes ? QProcess::CrashExit : QProcess::NormalExit);
    QCOMPARE(run.code, code);
    // The exit skipped the exit handlers.
    QVERIFY(!run.out.contains("atexit marker"));
    QVERIFY2(waitGone(run.handler), "the handler outlived its client");

    QCOMPARE(reportFolders(paths.database, "new"), QStringList());
    const QStringList reports = reportFolders(paths.database, "pending");
    QCOMPARE(reports.size(), 1);
    const QDir report(QDir(paths.database).filePath("pending/" + reports[0]));
    QJsonParseError error;
    const QJsonObject json = QJsonDocument::fromJson(readAll(report.filePath("report.json")), &error).object();
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
    QCOMPARE(json.value("id").toString(), reports[0]);

    const QJsonObject annotations = json.value("annotations").toObject();
    QCOMPARE(annotations.value("product").toString(), QStringLiteral("Zorvan Studio"));
    QCOMPARE(annotations.value("version").toString(), QStringLiteral("0.1.0"));
    QCOMPARE(annotations.value("a").toString(), QStringLiteral("2"));
    // Bytes that are no UTF-8 keep the report readable, each as the code
    // point of its value.
    QCOMPARE(annotations.value("raw").toString(),
             QString::fromLatin1("\xed\xa0\x80|\xe0\x80\x80|\xf4\x90\x80\x80|\xff|ok"));
    // What the process held is its owner's only.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    QVERIFY(!(QFileInfo(report.path()).permissions() & others));
    QVERIFY(!(QFileInfo(report.filePath("stack.bin")).permissions() & others));

    const QJsonObject why = json.value("reason").toObject();
    if (crashes) {
        QCOMPARE(why.value("kind").toString(), QStringLiteral("signal"));
        QCOMPARE(why.value("name").toString(), reason);
        QCOMPARE(why.value("signal").toInt(), code);
    } else {
        QCOMPARE(why.value("kind").toString(), QStringLiteral("requested"));
        QVERIFY2(why.value("text").toString().startsWith(reason), qPrintable(why.value("text").toString()));
    }
    if (mode.startsWith("segv"))
        QCOMPARE(why.value("address").toString(), QStringLiteral("0x0000000000000008"));

    // Registers, the stack bytes under the stack pointer, the modules.
    const QJsonObject registers = json.value("registers").toObject();
    bool ok = false;
    const qulonglong sp = registers.value("rsp").toString().toULongLong(&ok, 16);
    QVERIFY(ok && sp != 0);
    QVERIFY(registers.value("rip").toString().toULongLong(&ok, 16) != 0);
    const QJsonObject stack = json.value("stack").toObject();
    const qulonglong stackStart = stack.value("start").toString().toULongLong(&ok, 16);
    QVERIFY2(ok, qPrintable(stack.value("error").toString()));
    if (mode == "stack-overflow") // the stack pointer ran off the bottom of its stack
        QVERIFY(stackStart <= sp || stackStart - sp < 1024 * 1024);
    else
        QVERIFY(stackStart <= sp);
    QVERIFY(stack.value("size").toInt() > 0);
    QCOMPARE(QFileInfo(report.filePath("stack.bin")).size(), qint64(stack.value("size").toInt()));
    bool childModule = false;
    for (const QJsonValue &module : json.value("modules").toArray())
        childModule |= module.toObject().value("path").toString().endsWith("/zcrash_child");
    QVERIFY(childModule);
    const QJsonArray frames = json.value("backtrace").toArray();
    QVERIFY2(backtraceHas(frames, function),
             qPrintable(QJsonDocument(frames).toJson() + json.value("backtrace_error").toString()));

    // Attachments as they were at the failure, the breadcrumbs among them.
    QString breadcrumbsCopy, attachmentCopy;
    for (const QJsonValue &value : json.value("attachments").toArray()) {
        const QJsonObject attachment = value.toObject();
        QVERIFY2(!attachment.contains("error"), qPrintable(attachment.value("error").toString()));
        if (attachment.value("path").toString() == paths.breadcrumbs)
            breadcrumbsCopy = report.filePath(attachment.value("file").toString());
        if (attachment.value("path").toString() == paths.attachment)
            attachmentCopy = report.filePath(attachment.value("file").toString());
    }
    QCOMPARE(readAll(attachmentCopy), QByteArray("written before the failure\n"));
    const QByteArray breadcrumbs = readAll(breadcrumbsCopy);
    QCOMPARE(breadcrumbs, readAll(paths.breadcrumbs));
    const QList<QByteArray> lines = breadcrumbs.trimmed().split('\n');
    QCOMPARE(lines.size(), 4);
    QVERIFY2(lines.last().endsWith("  " + lastLine.toUtf8()), breadcrumbs.constData());
    QVERIFY(lines[0].endsWith("  step 4"));
}

void TestReports::secondStartChangesNothing()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Paths paths = pathsIn(dir);
    const ChildRun run = runChild("restart", paths);
    HandlerGuard guard{run.handler};
    QVERIFY(run.finished);
    QCOMPARE(run.status, QProcess::NormalExit);
    QCOMPARE(run.code, 0);
    QVERIFY2(run.out.contains("second start 1 started 1 error ''"), run.out.constData());
    QVERIFY(run.out.contains("atexit marker"));
    QVERIFY2(waitGone(run.handler), "the handler outlived its client");

    QVERIFY(!QFile::exists(paths.database + "/other"));
    QVERIFY(!QFile::exists(paths.breadcrumbs + ".other"));
    const QList<QByteArray> lines = readAll(paths.breadcrumbs).trimmed().split('\n');
    QCOMPARE(lines.size(), 4);
    QVERIFY(lines.last().endsWith("  after second start"));
    QCOMPARE(reportFolders(paths.database, "pending"), QStringList());
    const QJsonObject settings =
        QJsonDocument::fromJson(readAll(QDir(paths.database).filePath("settings.json"))).object();
    QCOMPARE(settings.value("uploads_enabled"), QJsonValue(false));
}

void TestReports::forkedChildNotReported()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Paths paths = pathsIn(dir);
    const ChildRun run = runChild("forked-child", paths);
    HandlerGuard guard{run.handler};
    QVERIFY(run.finished);
    QCOMPARE(run.status, QProcess::NormalExit);
    QCOMPARE(run.code, 0);
    QVERIFY2(run.out.contains("forked child signal " + QByteArray::number(SIGSEGV)), run.out.constData());
    QVERIFY2(waitGone(run.handler), "the handler outlived its client");
    QCOMPARE(reportFolders(paths.database, "pending"), QStringList());
    QCOMPARE(reportFolders(paths.database, "new"), QStringList());
}

void TestReports::unreachableHandler_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("hung handler") << "hung-handler";
    QTest::newRow("dead handler") << "dead-handler";
}

void TestReports::unreachableHandler()
{
    // The crashing process must still end, by its own signal, without a
    // report.
    QFETCH(QString, mode);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Paths paths = pathsIn(dir);
    const ChildRun run = runChild(mode, paths);
    HandlerGuard guard{run.handler};
    QVERIFY(run.finished);
    QVERIFY2(run.handler > 0, run.out.constData());
    QCOMPARE(run.status, QProcess::CrashExit);
    QCOMPARE(run.code, int(SIGSEGV));
    QCOMPARE(reportFolders(paths.database, "pending"), QStringList());
}

QTEST_GUILESS_MAIN(TestReports)
#include "tst_reports.moc"
