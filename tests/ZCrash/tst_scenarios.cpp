// Every way a process can fail with crash reporting on, each run in its own
// child: the report it leaves and the way the process ends.
#include "CrashChild.h"

#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QRegularExpression>
#include <QtTest/QtTest>

#include <csignal>

namespace {

// A line is a 23-character stamp with milliseconds, two spaces and the text, which may be empty
// because ".*" also matches nothing.
const QRegularExpression linePattern(QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}  .*$)"));

// Holds only if no group or other bit is set. A missing path gives false, so a file that was never
// written cannot pass as private. The owner's own bits are not looked at.
bool privateToOwner(const QString &path)
{
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    return QFileInfo::exists(path) && !(QFileInfo(path).permissions() & others);
}

// Base 16 accepts the "0x" prefix, so "0x0000000000000008" gives 8. A missing value, one that is
// not a string and text that does not parse all give 0, which is why the callers treat 0 as "not
// in the report".
qulonglong hexValue(const QJsonValue &value)
{
    bool ok = false;
    const qulonglong number = value.toString().toULongLong(&ok, 16);
    return ok ? number : 0;
}

} // namespace

class TestScenarios : public QObject
{
    Q_OBJECT

private slots:
    void crash_data();
    void crash();
};

// Qt Test runs crash() once for each row. QFETCH finds a column by its name and type, so a change
// to either has to be made here and in crash() together.
void TestScenarios::crash_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("crashes");      // ends by a signal, else by exit code 1
    QTest::addColumn<int>("code");          // the signal or the exit code
    QTest::addColumn<QString>("reason");    // signal name, or the reason text
    QTest::addColumn<QString>("lastLine");  // the breadcrumb written just before the failure
    QTest::addColumn<bool>("othersWrite");  // other threads keep writing breadcrumbs
    QTest::addColumn<QString>("function");  // in the failing thread's backtrace

    const int segv = SIGSEGV;
    QTest::newRow("null write on the main thread")
        << "segv" << true << segv << "SIGSEGV" << "about to crash" << false << "crashWithSegv";
    QTest::newRow("null write on a secondary thread")
        << "segv-thread" << true << segv << "SIGSEGV" << "thread crashes" << false << "crashWithSegv";
    QTest::newRow("stack overflow on the main thread")
        << "overflow" << true << segv << "SIGSEGV" << "about to overflow" << false << "recurse";
    QTest::newRow("stack overflow on a registered thread")
        << "overflow-thread" << true << segv << "SIGSEGV" << "thread overflows" << false << "recurse";
    QTest::newRow("abort") << "abort" << true << int(SIGABRT) << "SIGABRT" << "about to abort" << false << "abort";
    QTest::newRow("floating-point trap")
        << "fpe" << true << int(SIGFPE) << "SIGFPE" << "about to divide by zero" << false << "divideByZero";
    // An uncaught exception ends the process with exit code 1 instead of a signal, so "crashes" is
    // false and the reason is a text holding the exception's type and message.
    QTest::newRow("uncaught exception on the main thread")
        << "exception" << false << 1 << "uncaught exception: std::runtime_error: boom" << "main throws" << false
        << "throwFromHere";
    QTest::newRow("uncaught exception on a registered thread")
        << "exception-thread" << false << 1 << "uncaught exception: std::runtime_error: boom" << "thread throws"
        << false << "throwFromHere";
    QTest::newRow("uncaught exception with the heap exhausted")
        << "heap-exhausted" << false << 1
        << "uncaught exception: std::runtime_error: the heap ran out while this exception was on its way"
        << "heap runs out" << false << "throwWithHeapExhausted";
    QTest::newRow("two threads crash at once")
        << "two-threads" << true << segv << "SIGSEGV" << "two threads crash" << false << "crashWithSegv";
    // The one row with othersWrite set: lines from other threads may follow the last breadcrumb,
    // so crash() looks for it anywhere in the file.
    QTest::newRow("crash while four threads write breadcrumbs")
        << "writers" << true << segv << "SIGSEGV" << "crash while others write" << true << "crashWithSegv";
    QTest::newRow("handler killed, then a crash")
        << "handler-killed" << true << segv << "SIGSEGV" << "after the restart" << false << "crashWithSegv";
    QTest::newRow("handler stopped, then a crash")
        << "handler-stopped" << true << segv << "SIGSEGV" << "after the restart" << false << "crashWithSegv";
}

void TestScenarios::crash()
{
    QFETCH(QString, mode);
    QFETCH(bool, crashes);
    QFETCH(int, code);
    QFETCH(QString, reason);
    QFETCH(QString, lastLine);
    QFETCH(bool, othersWrite);
    QFETCH(QString, function);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const CrashChild::Paths paths = CrashChild::pathsIn(dir);

    const CrashChild::Run run = CrashChild::run(mode, paths);
    // The failing process waits for its report: once it has ended, the
    // report is in place.
    const QStringList reportsAtExit = CrashChild::reportFolders(paths.database, "pending");
    // Set up ahead of the first check, because a failed QVERIFY or QCOMPARE returns from the
    // function at once and the guard has to be in scope by then.
    CrashChild::HandlerGuard guard{run.handlers};
    QVERIFY2(run.finished, run.out.constData());
    QVERIFY2(!run.handlers.isEmpty(), run.out.constData());
    // Exactly one, also when two threads crash at once: the second crash must not leave a report
    // of its own.
    QCOMPARE(reportsAtExit.size(), 1);
    // QProcess calls an end by a signal CrashExit. The code compared next is then the signal's
    // number, and 1 after an uncaught exception.
    QCOMPARE(run.status, crashes ? QProcess::CrashExit : QProcess::NormalExit);
    QCOMPARE(run.code, code);
    QVERIFY(!run.out.contains("atexit marker"));
    for (pid_t handler : run.handlers)
        QVERIFY2(CrashChild::waitGone(handler), "a handler outlived its client");

    QDir report;
    QString problem;
    // An empty object stands for failure, with the cause in "problem". On success "report" is the
    // report's folder, from which the files below are read.
    const QJsonObject json = CrashChild::onlyReport(paths.database, report, &problem);
    QVERIFY2(!json.isEmpty(), qPrintable(problem));
    QCOMPARE(CrashChild::reportFolders(paths.database, "new"), QStringList());
    QCOMPARE(json.value("id").toString(), report.dirName());

    // Annotations as given, "=" in a key kept, the empty key left out and
    // said so, by the start and in the handler's log.
    const QJsonObject annotations = json.value("annotations").toObject();
    QCOMPARE(annotations.value("product").toString(), QStringLiteral("Zorvan Studio"));
    QCOMPARE(annotations.value("version").toString(), QStringLiteral("0.1.0"));
    QCOMPARE(annotations.value("a").toString(), QStringLiteral("2"));
    QCOMPARE(annotations.value("key=with=equals").toString(), QStringLiteral("value=too"));
    // These bytes are not valid UTF-8. fromLatin1 turns each byte into the character of the same
    // number, so 0xff is expected back as U+00FF. Decoding them with fromUtf8 would give
    // replacement characters, and the original bytes could no longer be told apart.
    QCOMPARE(annotations.value("raw").toString(),
             QString::fromLatin1("\xed\xa0\x80|\xe0\x80\x80|\xf4\x90\x80\x80|\xff|ok"));
    QVERIFY(!annotations.contains(QString()));
    QCOMPARE(run.warning, QStringLiteral("crash annotation with an empty key left out (value \"orphan value\")"));
    const QByteArray log = CrashChild::readAll(QDir(paths.database).filePath("handler.log"));
    QVERIFY2(log.contains("annotation with an empty key left out (value \"orphan value\")"), log.constData());
    QVERIFY2(log.contains("report " + json.value("id").toString().toUtf8() + " written"), log.constData());

    // What the process held is its owner's only.
    for (const QString &path : {paths.database, paths.database + "/new", paths.database + "/pending", report.path(),
                                report.filePath("stack.bin")})
        QVERIFY2(privateToOwner(path), qPrintable(path));

    const QJsonObject why = json.value("reason").toObject();
    if (crashes) {
        QCOMPARE(why.value("kind").toString(), QStringLiteral("signal"));
        QCOMPARE(why.value("name").toString(), reason);
        QCOMPARE(why.value("signal").toInt(), code);
    } else {
        QCOMPARE(why.value("kind").toString(), QStringLiteral("requested"));
        QCOMPARE(why.value("text").toString(), reason);
    }
    // Each SIGSEGV row except the overflows faults at address 8, written with 16 hex digits. An
    // overflow faults wherever the stack happens to end, so no fixed address can be expected
    // there.
    if (reason == "SIGSEGV" && !mode.startsWith("overflow"))
        QCOMPARE(why.value("address").toString(), QStringLiteral("0x0000000000000008"));

    // The failing thread: named in the report, its registers and the stack
    // under its stack pointer.
    const long tid = long(json.value("tid").toInteger());
    // A membership test, since with two threads crashing at once either of them may be the one
    // reported.
    QVERIFY2(run.crashingThreads.contains(tid), run.out.constData());
    // "rsp" and "rip" are the x86-64 names of the stack and instruction pointers, so these checks
    // hold for that architecture only.
    const qulonglong sp = hexValue(json.value("registers").toObject().value("rsp"));
    QVERIFY(sp != 0);
    QVERIFY(hexValue(json.value("registers").toObject().value("rip")) != 0);
    const QJsonObject stack = json.value("stack").toObject();
    const qulonglong stackStart = hexValue(stack.value("start"));
    QVERIFY2(stackStart != 0, qPrintable(stack.value("error").toString()));
    // After an overflow the stack pointer may lie below the first saved byte, by less than 1 MiB:
    // a start 0x1000 above it passes. The subtraction is reached only when stackStart is greater
    // than sp, so the unsigned result cannot wrap. In the other modes the saved stack must begin
    // at or below the pointer.
    if (mode.startsWith("overflow")) // the stack pointer ran off the bottom of its stack
        QVERIFY(stackStart <= sp || stackStart - sp < 1024 * 1024);
    else
        QVERIFY(stackStart <= sp);
    // stack.bin holds the failing thread's stack and nothing else: offset 0, and a size equal to
    // the file's. The other threads' entries name their file and offset themselves and are checked
    // in the loop below.
    QCOMPARE(QFileInfo(report.filePath("stack.bin")).size(), qint64(stack.value("size").toInt()));
    QCOMPARE(stack.value("offset").toInt(), 0);
    QVERIFY2(CrashChild::backtraceHas(json.value("backtrace"), function),
             qPrintable(QJsonDocument(json.value("backtrace").toArray()).toJson()
                        + json.value("backtrace_error").toString()));

    // Every thread was held while the report was read, and each one's
    // registers, stack and backtrace are in it.
    QVERIFY(json.value("frozen").toBool());
    const QJsonArray threads = json.value("threads").toArray();
    // Lower bounds, as the process may have further threads. Four writers and the crashing thread
    // make 5; two crashing threads and the main thread make 3.
    QVERIFY(threads.size() >= (mode == "writers" ? 5 : mode == "two-threads" ? 3 : 1));
    int crashedThreads = 0, writers = 0;
    for (const QJsonValue &value : threads) {
        const QJsonObject thread = value.toObject();
        const QString name = QString::number(thread.value("tid").toInteger());
        QVERIFY2(thread.value("frozen").toBool(), qPrintable(name + ": " + thread.value("error").toString()));
        // Only the thread named by the report's own "tid" may carry the mark. With the count of 1
        // checked after the loop, this also covers two threads crashing at once.
        if (thread.value("crashed").toBool()) {
            ++crashedThreads;
            QCOMPARE(long(thread.value("tid").toInteger()), tid);
        }
        QVERIFY2(hexValue(thread.value("registers").toObject().value("rsp")) != 0, qPrintable(name));
        const QJsonObject threadStack = thread.value("stack").toObject();
        QVERIFY2(threadStack.value("size").toInt() > 0, qPrintable(name + ": " + threadStack.value("error").toString()));
        // The slice from offset to offset + size must lie within the named file. The file may be
        // larger, so several threads can share one.
        QVERIFY(QFileInfo(report.filePath(threadStack.value("file").toString())).size()
                >= qint64(threadStack.value("offset").toInt() + threadStack.value("size").toInt()));
        QVERIFY2(!thread.value("backtrace").toArray().isEmpty(),
                 qPrintable(name + ": " + thread.value("backtrace_error").toString()));
        // Writers are recognised by a function on their stack, not by a thread name, so this count
        // also shows that the backtraces of threads that did not crash are usable.
        writers += CrashChild::backtraceHas(thread.value("backtrace"), "writerLoop") ? 1 : 0;
    }
    QCOMPARE(crashedThreads, 1);
    if (mode == "writers")
        QCOMPARE(writers, 4);

    bool childModule = false;
    // The leading slash makes the whole file name match: a path ending in "/my_zcrash_child" would
    // not count.
    for (const QJsonValue &module : json.value("modules").toArray())
        childModule |= module.toObject().value("path").toString().endsWith("/zcrash_child");
    QVERIFY(childModule);

    // Attachments as they were at the failure, the breadcrumbs among them,
    // with the line written just before it.
    QCOMPARE(CrashChild::attachment(json, report, paths.attachment), QByteArray("written before the failure\n"));
    const QByteArray breadcrumbs = CrashChild::attachment(json, report, paths.breadcrumbs);
    // Trimming takes off the final newline, which would otherwise give split() an empty fifth
    // element.
    const QList<QByteArray> lines = breadcrumbs.trimmed().split('\n');
    QCOMPARE(lines.size(), 4);
    for (const QByteArray &line : lines)
        QVERIFY2(linePattern.match(QString::fromUtf8(line)).hasMatch(), breadcrumbs.constData());
    // The two spaces that end the stamp are part of the match, so the text has to begin right
    // there and cannot be just the tail of a longer message.
    const QByteArray last = "  " + lastLine.toUtf8();
    if (othersWrite) {
        QVERIFY2(std::any_of(lines.begin(), lines.end(), [&](const QByteArray &line) { return line.endsWith(last); }),
                 breadcrumbs.constData());
    } else {
        // With no other writers the order is fixed: the oldest line kept is "step 4" and the
        // newest is the one before the failure. Nothing changes the file after that, so the
        // attached copy must equal the file on disk byte for byte.
        QVERIFY2(lines.last().endsWith(last), breadcrumbs.constData());
        QVERIFY(lines[0].endsWith("  step 4"));
        QCOMPARE(breadcrumbs, CrashChild::readAll(paths.breadcrumbs));
    }
}

QTEST_GUILESS_MAIN(TestScenarios)
#include "tst_scenarios.moc"
