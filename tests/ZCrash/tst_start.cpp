#include <ZCrash.h>
#include <ZsProcessUtils.h>

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtTest/QtTest>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Group 1 is the stamp, which ring() parses back into a time, and group 2 is the text after the
// two spaces.
const QRegularExpression linePattern(QStringLiteral(R"(^(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3})  (.*)$)"));

// Trouble comes back as a single line in angle brackets, so the caller's comparison fails and can
// show the cause. An empty file gives an empty list; splitting its empty text would give one empty
// line instead. The final newline is required and then cut off, so "a\nb\n" gives "a" and "b" with
// no empty third entry.
QStringList readLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("<cannot open %1>").arg(path)};
    QString text = QString::fromUtf8(file.readAll());
    if (text.isEmpty())
        return {};
    if (!text.endsWith('\n'))
        return {QStringLiteral("<no final newline>")};
    text.chop(1);
    return text.split('\n');
}

// A start that sets the breadcrumbs up and then fails at the handler, as
// the breadcrumb state is set before the handler starts.
bool startWithoutHandler(const QTemporaryDir &dir, const QString &breadcrumbs, std::uint64_t capacity)
{
    ZCrash::Settings settings;
    // This program ends at once with status 1, so start() returns false. Callers check for that
    // false, as a true would mean a handler is running.
    settings.handlerPath = "/bin/false";
    settings.databasePath = QDir(dir.path()).filePath("db").toStdString();
    settings.breadcrumbsPath = breadcrumbs.toStdString();
    settings.breadcrumbCapacity = capacity;
    return ZCrash::start(settings);
}

} // namespace

// Qt Test runs these slots in the order of their declaration, so moving one can change what an
// earlier start has left in the process.
class TestStart : public QObject
{
    Q_OBJECT

private slots:
    // Runs first: nothing may have set a breadcrumbs file before it.
    void breadcrumbsOffWithoutPath();
    void failures_data();
    void failures();
    void ring_data();
    void ring();
    void textWithNewline();
    void threadsKeepLastLines();
    void readersSeeWholeFile();
    void stampsUseLocalTimeSafely();
    void laterStartEmptiesRing();
    void staleAsideFileRemoved();
};

void TestStart::breadcrumbsOffWithoutPath()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Holds only while no start has failed in this process, another reason for this test to come
    // first.
    QVERIFY(ZCrash::lastError().empty());
    ZCrash::breadcrumb("before any start");
    QVERIFY(!startWithoutHandler(dir, QString(), 64));
    ZCrash::breadcrumb("after a start without a breadcrumbs file");
    // Neither breadcrumb may create a file. What is left comes from the start alone: the database
    // folder with its settings.json, written although the handler failed.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"db"});
    QCOMPARE(QDir(dir.filePath("db")).entryList(QDir::Files), QStringList{"settings.json"});
}

// The placeholders are filled in by failures(), since the temporary folder is not known until a
// row runs.
void TestStart::failures_data()
{
    QTest::addColumn<QString>("handler");  // %T is the temporary folder
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("setup");    // what is wrong with the database
    QTest::addColumn<QString>("message");  // %H and %D are the two paths

    const QString refused = QStringLiteral("crashpad refused to start the handler at %H: ");
    // Taken from the C library, not spelled out, so the expected text follows the system's own
    // wording.
    const QString denied = QString::fromLocal8Bit(std::strerror(EACCES));
    QTest::newRow("missing handler") << "%T/no-such-handler" << "%T/db" << "" << "crashpad handler not found: %H";
    // With an empty path %H becomes nothing, so the message ends right after the colon and space.
    QTest::newRow("empty handler path") << "" << "%T/db" << "" << "crashpad handler not found: ";
    QTest::newRow("database under a file")
        << ZS_CRASH_HANDLER << "%T/plain.txt/db" << ""
        << "cannot create the crash database at %D: "
               + QString::fromStdString(std::error_code(ENOTDIR, std::generic_category()).message());
    QTest::newRow("handler exits at once")
        << "/bin/false" << "%T/db" << "" << refused + "it ended before it was ready (exit status 1)";
    // Status 0 is a failure too: what counts is that the handler reported ready, not how it ended.
    QTest::newRow("handler exits at once, status 0")
        << "/bin/true" << "%T/db" << "" << refused + "it ended before it was ready (exit status 0)";
    // A folder and a file without the execute bit both fail to run with EACCES, hence the same
    // text in this row and the next.
    QTest::newRow("handler is a folder") << "%T" << "%T/db" << "" << refused + "cannot run it: " + denied;
    QTest::newRow("handler not executable")
        << "%T/plain.txt" << "%T/db" << "" << refused + "cannot run it: " + denied;
    QTest::newRow("handler never ready")
        << "%T/sleeper.sh" << "%T/db" << "" << refused + "it did not answer within 5 seconds";
    QTest::newRow("database folder for reports is a file")
        << ZS_CRASH_HANDLER << "%T/db" << "new-is-file"
        << refused + "cannot open the crash database at %D: %D/new is not a folder";
    QTest::newRow("read-only database")
        << ZS_CRASH_HANDLER << "%T/db" << "read-only"
        << refused + "cannot write the crash database at %D: " + denied;
}

void TestStart::failures()
{
    QFETCH(QString, handler);
    QFETCH(QString, database);
    QFETCH(QString, setup);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile plain(dir.filePath("plain.txt"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.write("not a program\n");
    plain.close();
    // Says nothing and would live long past the start's wait.
    const QString sleeperPid = dir.filePath("sleeper.pid");
    QFile sleeper(dir.filePath("sleeper.sh"));
    QVERIFY(sleeper.open(QIODevice::WriteOnly));
    sleeper.write("#!/bin/sh\necho $$ > '" + QFile::encodeName(sleeperPid) + "'\nexec sleep 60\n");
    sleeper.close();
    QVERIFY(chmod(QFile::encodeName(sleeper.fileName()).constData(), 0755) == 0);

    handler.replace("%T", dir.path());
    database.replace("%T", dir.path());
    message.replace("%H", handler).replace("%D", database);
    const QByteArray databaseName = QFile::encodeName(database);
    if (setup == "new-is-file") {
        QVERIFY(QDir().mkpath(database));
        QFile file(database + "/new");
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (setup == "read-only") {
        if (geteuid() == 0)
            QSKIP("root writes into a read-only folder");
        QVERIFY(QDir().mkpath(database + "/new") && QDir().mkpath(database + "/pending"));
        QVERIFY(chmod(databaseName.constData(), 0500) == 0);
    }

    ZCrash::Settings settings;
    settings.handlerPath = handler.toStdString();
    settings.databasePath = database.toStdString();
    settings.annotations = {{"product", "test"}};
    const std::terminate_handler before = std::get_terminate();
    const bool started = ZCrash::start(settings);
    if (setup == "read-only")
        chmod(databaseName.constData(), 0700); // so the folder can be removed
    QVERIFY(!started);
    QCOMPARE(QString::fromStdString(ZCrash::lastError()), message);
    QVERIFY(!ZCrash::isStarted());
    ZCrash::registerThread();
    QVERIFY(std::get_terminate() == before);

    // A program that never reported ready is not left running.
    if (handler.endsWith("sleeper.sh")) {
        QFile pidFile(sleeperPid);
        QVERIFY(pidFile.open(QIODevice::ReadOnly));
        const pid_t pid = pid_t(pidFile.readAll().trimmed().toInt());
        QVERIFY(pid > 0);
        QVERIFY2(ZsProcessUtils::waitGone(pid), "the silent handler outlived the start");
    }
}

void TestStart::ring_data()
{
    QTest::addColumn<int>("capacity");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("firstKept"); // 0: none kept

    QTest::newRow("capacity 64, 65 lines") << 64 << 65 << 2;
    QTest::newRow("capacity 64, 64 lines") << 64 << 64 << 1;
    QTest::newRow("capacity 3, 2 lines") << 3 << 2 << 1;
    QTest::newRow("capacity 1, 5 lines") << 1 << 5 << 5;
    QTest::newRow("capacity 0") << 0 << 5 << 0;
}

void TestStart::ring()
{
    QFETCH(int, capacity);
    QFETCH(int, count);
    QFETCH(int, firstKept);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("logs/breadcrumbs.txt");
    QVERIFY(QDir().mkpath(dir.filePath("logs")));
    QVERIFY(!startWithoutHandler(dir, path, std::uint64_t(capacity)));
    QVERIFY(QFile::exists(path));
    // The start itself creates the file, empty, before any breadcrumb is written.
    QCOMPARE(QFileInfo(path).size(), 0);

    // A second of margin on either side, so a stamp cut to whole milliseconds does not fall
    // outside the range.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    // The "ü" takes two bytes in UTF-8, which shows that text beyond ASCII comes back unchanged.
    for (int i = 1; i <= count; ++i)
        ZCrash::breadcrumb(QStringLiteral("line %1 ü").arg(i).toStdString());
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);

    const QStringList lines = readLines(path);
    QStringList texts;
    for (const QString &line : lines) {
        const QRegularExpressionMatch match = linePattern.match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));
        const QDateTime stamp = QDateTime::fromString(match.captured(1), "yyyy-MM-dd HH:mm:ss.zzz");
        QVERIFY2(stamp >= before && stamp <= after, qPrintable(line));
        texts << match.captured(2);
    }
    QStringList expected;
    // The condition on firstKept stops the loop before its first pass when it is 0, leaving the
    // expected list empty for capacity 0.
    for (int i = firstKept; firstKept > 0 && i <= count; ++i)
        expected << QStringLiteral("line %1 ü").arg(i);
    QCOMPARE(texts, expected);
}

// A newline in the text is written as it is. The entry then takes two lines in the file but has
// one stamp and one place in the ring, so a file may hold more lines than the capacity: here 3
// with a capacity of 2.
void TestStart::textWithNewline()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("breadcrumbs.txt");
    QVERIFY(!startWithoutHandler(dir, path, 2));
    ZCrash::breadcrumb("first");
    ZCrash::breadcrumb("two\nlines");
    const QStringList lines = readLines(path);
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[0].endsWith("  first"));
    QVERIFY(lines[1].endsWith("  two"));
    QCOMPARE(lines[2], QStringLiteral("lines"));
    // Still two entries in the ring: a third one drops "first" only.
    ZCrash::breadcrumb("third");
    const QStringList after = readLines(path);
    QCOMPARE(after.size(), 3);
    QVERIFY(after[0].endsWith("  two"));
    QVERIFY(after[2].endsWith("  third"));
}

void TestStart::threadsKeepLastLines()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("breadcrumbs.txt");
    QVERIFY(!startWithoutHandler(dir, path, 64));
    constexpr int threadCount = 8;
    constexpr int perThread = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        // "t" is captured by value, as the loop changes it while the threads already run.
        threads.emplace_back([t] {
            for (int n = 0; n < perThread; ++n)
                ZCrash::breadcrumb("t" + std::to_string(t) + " n" + std::to_string(n));
        });
    }
    for (std::thread &thread : threads)
        thread.join();

    // Exactly 64 whole lines, and of each thread its last lines in order.
    const QStringList lines = readLines(path);
    QCOMPARE(lines.size(), 64);
    // One digit is enough for threads 0 to 7. The digit is also the index into "seen", so the
    // pattern and threadCount have to be changed together.
    const QRegularExpression textPattern(QStringLiteral(R"(^t(\d) n(\d+)$)"));
    std::vector<std::vector<int>> seen(threadCount);
    for (const QString &line : lines) {
        const QRegularExpressionMatch match = textPattern.match(linePattern.match(line).captured(2));
        QVERIFY2(match.hasMatch(), qPrintable(line));
        seen[std::size_t(match.captured(1).toInt())].push_back(match.captured(2).toInt());
    }
    // The numbers kept of a thread must be an unbroken run up to its last, 499. With three kept,
    // the first is 500 - 3 + 0 = 497. A thread whose lines have all dropped out has an empty list
    // and passes.
    for (const std::vector<int> &numbers : seen) {
        for (std::size_t i = 0; i < numbers.size(); ++i)
            QCOMPARE(numbers[i], perThread - int(numbers.size()) + int(i));
    }
}

void TestStart::readersSeeWholeFile()
{
    // A report copies the file while other threads go on adding lines: a
    // reader must always find the whole ring, never an emptied or half
    // written file.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("breadcrumbs.txt");
    constexpr int capacity = 16;
    QVERIFY(!startWithoutHandler(dir, path, capacity));
    // The ring is filled before the reading starts, so from then on a whole file has exactly 16
    // lines and any other count is a broken read.
    for (int i = 0; i < capacity; ++i)
        ZCrash::breadcrumb("fill " + std::to_string(i));
    std::atomic<bool> stop{false};
    std::thread writer([&stop] {
        for (int n = 0; !stop.load(); ++n)
            ZCrash::breadcrumb("line " + std::to_string(n));
    });
    QStringList broken;
    // Stops after five broken reads, which keeps the failure message short.
    for (int read = 0; read < 2000 && broken.size() < 5; ++read) {
        const QStringList lines = readLines(path);
        bool whole = lines.size() == capacity;
        for (const QString &line : lines)
            whole = whole && linePattern.match(line).hasMatch();
        if (!whole)
            broken << QStringLiteral("%1 lines: %2").arg(lines.size()).arg(lines.join(" | ").left(200));
    }
    // The writer is stopped and joined before any check: a failed check returns, and destroying a
    // std::thread that is still joinable ends the program.
    stop = true;
    writer.join();
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join('\n')));
    // The file used while rewriting must not stay behind next to the breadcrumbs.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"breadcrumbs.txt"});
}

void TestStart::stampsUseLocalTimeSafely()
{
    // Another thread keeps using the C library's shared local-time buffer
    // for a date in 1990; no breadcrumb may pick that date up.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("breadcrumbs.txt");
    constexpr int count = 1000;
    // The capacity equals the number of lines written, so none drops out and every stamp can be
    // checked.
    QVERIFY(!startWithoutHandler(dir, path, count));
    std::atomic<bool> stop{false};
    std::thread other([&stop] {
        const std::time_t past = 631152000 + 12 * 3600; // 1990-01-01 12:00 UTC
        // Volatile, so the compiler cannot drop the store as unused.
        volatile int year = 0;
        while (!stop.load()) {
            if (const std::tm *parts = std::localtime(&past))
                year = parts->tm_year;
        }
        (void)year;
    });
    for (int i = 0; i < count; ++i)
        ZCrash::breadcrumb("now");
    stop = true;
    other.join();
    const QStringList lines = readLines(path);
    QCOMPARE(lines.size(), count);
    const QString thisYear = QString::number(QDate::currentDate().year());
    for (const QString &line : lines)
        QVERIFY2(!line.startsWith("1990") && line.endsWith("  now"), qPrintable(line));
    // Either end may match, so a run that passes into a new year while it writes its lines does
    // not fail.
    QVERIFY(lines.last().startsWith(thisYear) || lines.first().startsWith(thisYear));
}

// The second start uses the same path and must empty the ring in memory as well as the file. If
// only the file were emptied, writing "new" would bring "old 1" and "old 2" back, which is why the
// count is checked again after it.
void TestStart::laterStartEmptiesRing()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("breadcrumbs.txt");
    QVERIFY(!startWithoutHandler(dir, path, 8));
    ZCrash::breadcrumb("old 1");
    ZCrash::breadcrumb("old 2");
    QCOMPARE(readLines(path).size(), 2);
    QVERIFY(!startWithoutHandler(dir, path, 8));
    QCOMPARE(readLines(path), QStringList());
    ZCrash::breadcrumb("new");
    const QStringList lines = readLines(path);
    QCOMPARE(lines.size(), 1);
    QVERIFY(lines[0].endsWith("  new"));
}

void TestStart::staleAsideFileRemoved()
{
    // Left behind by a process that ended while it rewrote its breadcrumbs;
    // gone after the next start, before any line is written.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("breadcrumbs.txt");
    // The aside file is the breadcrumbs path with ".new" added, so a change to that name in the
    // library has to be followed here.
    QFile stale(path + ".new");
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write("half a ring");
    stale.close();
    QVERIFY(!startWithoutHandler(dir, path, 8));
    QVERIFY(!QFile::exists(path + ".new"));
    QCOMPARE(readLines(path), QStringList());
}

QTEST_GUILESS_MAIN(TestStart)
#include "tst_start.moc"
