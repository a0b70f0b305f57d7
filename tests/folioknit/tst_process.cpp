// The process runner and the LibreOffice converter's run policy, driven
// through a probe program instead of a real converter.

#include "TestSupport.h"

#include <Converters.h>
#include <ProcessRunner.h>
#include <ZsProcessUtils.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest/QTest>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

using namespace folioknit::docx;
using fktest::ScopedEnv;

namespace {

// A file that cannot be opened reads as empty, the same as an empty file. A comparison with
// expected bytes then simply fails, and a pid file not written yet yields the number 0.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Qt Test calls initTestCase first and then the other slots in the order declared here. A slot
// ending in _data fills the table for the slot it is named after, which then runs once per row.
// The tests share one temporary folder and the probe's path, and each uses file names of its own
// in that folder, so none depends on what another wrote.
class TestProcess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void envInt_data();
    void envInt();
    void argumentsArriveUnchanged();
    void childSeesOnlyItsStandardStreams();
    void exitCodesAndStartFailures();
    void timeOutStopsTheWholeGroup();
    void errorText();
    void timeOutEndsAtTheStatedTime();
    void libreOfficeRunPolicy_data();
    void libreOfficeRunPolicy();
    void libreOfficeArguments();
    void wordScript();

private:
    QTemporaryDir m_dir;
    std::string m_probe;
};

void TestProcess::initTestCase()
{
    m_probe = fktest::probeProgram();
    // A failure in initTestCase makes Qt Test skip the whole class, so the tests below can rely on
    // a probe that exists.
    QVERIFY2(!m_probe.empty() && QFile::exists(QString::fromStdString(m_probe)), "FOLIOKNIT_TEST_PROBE not set");
}

void TestProcess::envInt_data()
{
    // The marker text is needed because a variable that is unset and one set to nothing are
    // separate cases, and a byte array cannot carry that difference reliably.
    QTest::addColumn<QByteArray>("value"); // "<unset>" for none
    QTest::addColumn<int>("expected");
    QTest::newRow("unset") << QByteArray("<unset>") << 300;
    QTest::newRow("empty") << QByteArray("") << 300;
    QTest::newRow("letters") << QByteArray("abc") << 300;
    // A number below 1 is raised to 1 and does not bring back the default of 300; the row with -5
    // checks the same lower bound.
    QTest::newRow("zero") << QByteArray("0") << 1;
    QTest::newRow("one") << QByteArray("1") << 1;
    QTest::newRow("negative") << QByteArray("-5") << 1;
    QTest::newRow("two") << QByteArray("2") << 2;
    // Leading blanks are skipped and reading stops at the first character that is no digit, so the
    // trailing x does not spoil the 42.
    QTest::newRow("blank, digits, letters") << QByteArray(" 42x") << 42;
    QTest::newRow("plus sign") << QByteArray("+7") << 7;
    // A number too large for an int counts as unreadable and gives the default; it is not cut to
    // the largest int.
    QTest::newRow("beyond 32 bits") << QByteArray("99999999999") << 300;
}

void TestProcess::envInt()
{
    QFETCH(QByteArray, value);
    QFETCH(int, expected);
    // The variable has to stay set until env_int has read it, so the guard is a named local and
    // not a temporary.
    ScopedEnv env("FOLIOKNIT_MSWORD_TIMEOUT", value == "<unset>" ? nullptr : value.constData());
    QCOMPARE(env_int("FOLIOKNIT_MSWORD_TIMEOUT", 300), expected);
}

void TestProcess::argumentsArriveUnchanged()
{
    // These are strings that a shell or a quoting step would change: blanks, quotes, a final
    // backslash, an empty argument, a line break, UTF-8 bytes and shell syntax.
    const std::vector<std::string> sent{"a b", "q\"uote", "back\\", "", "-leading", "tab\tand\nline",
                                        "\xc2\xb5m", "$(touch pwned); `id` | > *", "trailing space "};
    const QString out = m_dir.filePath("args.out");
    // The probe takes its mode and its output file first; the strings under test follow from the
    // third argument on.
    std::vector<std::string> args{m_probe, "args", out.toStdString()};
    args.insert(args.end(), sent.begin(), sent.end());
    const ProcessOutcome outcome = run_process(args, m_dir.filePath("args.err").toStdString(), 60);
    QVERIFY(outcome.started);
    QVERIFY(!outcome.timedOut);
    QCOMPARE(outcome.exitCode, 0);

    const QByteArray bytes = readBytes(out);
    std::vector<std::string> got;
    // The probe's output is split at zero bytes, since one of the strings holds a line break and
    // no argument can hold a zero. For "a b" the zero is at index 3, so bytes 0 to 2 are taken and
    // the next string begins at 4. Two zeros in a row give the empty argument.
    std::size_t begin = 0;
    for (std::size_t i = 0; i < std::size_t(bytes.size()); ++i) {
        if (bytes[int(i)] == '\0') {
            got.emplace_back(bytes.constData() + begin, i - begin);
            begin = i + 1;
        }
    }
    QCOMPARE(got, sent);
    // Had a shell seen the strings, the touch command would have left this file in the working
    // folder.
    QVERIFY(!QFile::exists("pwned"));
}

void TestProcess::childSeesOnlyItsStandardStreams()
{
    // A descriptor of the host without close-on-exec must not leak.
    const int leaked = ::open("/dev/zero", O_RDONLY);
    // The descriptor must really be open during the run, or the test would pass without checking
    // anything. It points to /dev/zero so that it cannot be mistaken for the /dev/null of the
    // standard streams.
    QVERIFY(leaked >= 0);
    const QString out = m_dir.filePath("fds.out");
    const QString err = m_dir.filePath("fds.err");
    const ProcessOutcome outcome = run_process({m_probe, "fds", out.toStdString()}, err.toStdString(), 60);
    ::close(leaked);
    QCOMPARE(outcome.exitCode, 0);
    const QStringList lines = QString::fromUtf8(readBytes(out)).split('\n', Qt::SkipEmptyParts);
    // The whole list is compared, so one more inherited descriptor fails the test. Input and
    // output are tied to /dev/null, and only the error stream goes to a real file.
    QCOMPARE(lines, (QStringList{"0 /dev/null", "1 /dev/null", "2 " + QFileInfo(err).absoluteFilePath()}));
}

void TestProcess::exitCodesAndStartFailures()
{
    const std::string err = m_dir.filePath("codes.err").toStdString();
    QCOMPARE(run_process({m_probe, "exit", "7"}, err, 60).exitCode, 7);
    // Death by a signal is reported as shells do it, as 128 plus the signal's number: 138 where
    // SIGUSR1 is 10.
    QCOMPARE(run_process({m_probe, "signal"}, err, 60).exitCode, 128 + SIGUSR1);
    QCOMPARE(run_process({"true"}, err, 60).exitCode, 0); // a bare name is looked up on PATH
    {
        // Environment entries given replace the caller's.
        ScopedEnv home("FOLIOKNIT_PROBE_VALUE", "outer");
        // The shell exits with 0 only if both tests hold: the given entry wins over "outer", and
        // PATH is still there, so the entries are merged into the caller's environment and do not
        // replace it as a whole.
        QCOMPARE(run_process({"/bin/sh", "-c", "test \"$FOLIOKNIT_PROBE_VALUE\" = inner && test -n \"$PATH\""}, err,
                             60, {"FOLIOKNIT_PROBE_VALUE=inner"})
                     .exitCode,
                 0);
    }

    // The error file is created anew for every run.
    QCOMPARE(run_process({m_probe, "stderr", "a long first message", "3"}, err, 60).exitCode, 3);
    QCOMPARE(readBytes(QString::fromStdString(err)), QByteArray("a long first message"));
    run_process({m_probe, "stderr", "second", "0"}, err, 60);
    // The second message is shorter on purpose. Without truncation the file would read "second
    // first message".
    QCOMPARE(readBytes(QString::fromStdString(err)), QByteArray("second"));

    // Three ways not to start: no program given, an empty name, and a path where nothing exists.
    // Each must be told apart from a program that ran and failed, hence started is false and the
    // code is -1.
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{}, {""}, {m_dir.filePath("no-such-program").toStdString()}}) {
        const ProcessOutcome outcome = run_process(args, err, 60);
        QVERIFY(!outcome.started);
        QCOMPARE(outcome.exitCode, -1);
    }
    // An error file that cannot be created: the run goes on without it.
    QCOMPARE(run_process({m_probe, "exit", "4"}, m_dir.filePath("no/such/folder/x.err").toStdString(), 60).exitCode,
             4);
}

void TestProcess::timeOutStopsTheWholeGroup()
{
    const QString pidFile = m_dir.filePath("tree.pid");
    // On a busy machine the grandchild may not be up before a short time-out
    // ends the run; then try again with more time.
    pid_t grandchild = 0;
    for (int seconds = 2; seconds <= 32 && grandchild <= 0; seconds *= 2) {
        QFile::remove(pidFile);
        const ProcessOutcome outcome = run_process({m_probe, "tree", pidFile.toStdString()},
                                                   m_dir.filePath("tree.err").toStdString(), seconds);
        QVERIFY(outcome.started);
        QVERIFY(outcome.timedOut);
        grandchild = readBytes(pidFile).toInt();
    }
    QVERIFY2(grandchild > 0, "the grandchild did not start");
    QTRY_VERIFY_WITH_TIMEOUT(ZsProcessUtils::processGone(grandchild), 30000);
}

void TestProcess::errorText()
{
    const QString path = m_dir.filePath("long.err");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The 600 letters exceed the limit of 500, so the text is cut there and marked with three
    // dots; the white space at the end leaves no trace.
    f.write(QByteArray(600, 'e') + " \n\t\r\n");
    f.close();
    QCOMPARE(read_error_file(path.toStdString()), std::string(500, 'e') + "...");
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("  message  \n\n");
    f.close();
    // White space is removed only at the end; the two leading blanks belong to the message.
    QCOMPARE(read_error_file(path.toStdString()), std::string("  message"));
    QCOMPARE(read_error_file(m_dir.filePath("missing").toStdString()), std::string());

    // The Java warning that soffice prints on every run is dropped, wherever
    // it stands; the real message stays.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("Warning: failed to launch javaldx - java may not function correctly\n"
            "Error: source file could not be loaded\n"
            "Warning: failed to launch javaldx - java may not function correctly\n");
    f.close();
    QCOMPARE(read_error_file(path.toStdString()), std::string("Error: source file could not be loaded"));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("Warning: failed to launch javaldx - java may not function correctly\n");
    f.close();
    // With the warning gone nothing is left, so the caller sees the run as one that said nothing.
    QCOMPARE(read_error_file(path.toStdString()), std::string());
}

// The expected course is a first run until 2.5 s, a pause of 0.25 s, and a second run from about
// 2.75 s that is stopped at 3 s.
void TestProcess::timeOutEndsAtTheStatedTime()
{
    // The first run takes most of the time and asks for another run, which
    // would never end. The second run is stopped when the stated time is
    // up, not a whole second later: the time-out covers every run.
    QTemporaryDir dir;
    const QString count = dir.filePath("count");
    ScopedEnv fake("FOLIOKNIT_FAKE_SOFFICE", "slow1-then-sleep");
    ScopedEnv counter("FOLIOKNIT_FAKE_COUNT", count.toLocal8Bit().constData());
    ScopedEnv first("FOLIOKNIT_FAKE_FIRST_MS", "2500");
    ScopedEnv limit("FOLIOKNIT_SOFFICE_TIMEOUT", "3");
    QVERIFY(QDir().mkdir(dir.filePath("try0")));
    QElapsedTimer clock;
    clock.start();
    const std::string got = convert_with_libreoffice(m_probe, "pdf", dir.filePath("output.docx").toStdString(),
                                                     dir.filePath("try0").toStdString());
    const qint64 elapsed = clock.elapsed();
    // On a slow machine the first run can use up the whole limit. The converter then returns that
    // run's failure, which says nothing about the second run, so the test is skipped rather than
    // failed.
    if (got == "soffice exited with code 1")
        QSKIP("the first run took too long to leave time for a second one");
    QCOMPARE(QString::fromStdString(got),
             QString("soffice did not finish within 3 s (FOLIOKNIT_SOFFICE_TIMEOUT) and was stopped"));
    // The probe adds one "run" line per start, so two lines prove that the time-out hit the
    // repeated run and not the first.
    QCOMPARE(readBytes(count).count("run\n"), 2);
    // Not before the stated time (a run given only the whole seconds left
    // would stop the first run at 2 s), and not a second after it (a run
    // begun about 2.75 s in with a whole second of its own would end near
    // 3.75 s).
    QVERIFY2(elapsed >= 2950 && elapsed < 3400, QByteArray::number(elapsed));
}

void TestProcess::libreOfficeRunPolicy_data()
{
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<QByteArray>("timeout");
    QTest::addColumn<int>("runs");
    QTest::addColumn<QString>("reason");
    QTest::newRow("success") << QByteArray("ok") << QByteArray("60") << 1 << QString();
    // Exit 1 with nothing said is repeated: six runs, pauses 250 ms to 2 s.
    QTest::newRow("silent exit 1") << QByteArray("silent1") << QByteArray("60") << 6
                                   << "soffice exited with code 1";
    // The same exit code with a message is final: a repeat is only for the silent case.
    QTest::newRow("exit 1 with a message") << QByteArray("loud1") << QByteArray("60") << 1
                                           << "soffice exited with code 1: boom";
    // The warning is filtered out, so no text follows the code. Silence alone does not cause a
    // repeat either; with exit 3 there is a single run.
    QTest::newRow("only the Java warning") << QByteArray("javaldx3") << QByteArray("60") << 1
                                           << "soffice exited with code 3";
    QTest::newRow("long message") << QByteArray("long") << QByteArray("60") << 1
                                  << "soffice exited with code 2: " + QString(500, 'x') + "...";
    // A run stopped by the limit is not tried again, as the limit covers all runs together.
    QTest::newRow("time-out") << QByteArray("sleep") << QByteArray("1") << 1
                              << "soffice did not finish within 1 s (FOLIOKNIT_SOFFICE_TIMEOUT) and was stopped";
    // What soffice says goes into the message escaped.
    QTest::newRow("control characters") << QByteArray("controls") << QByteArray("60") << 1
                                        << "soffice exited with code 4: bad\\x01 \\x1B[31mred";
}

void TestProcess::libreOfficeRunPolicy()
{
    QFETCH(QByteArray, mode);
    QFETCH(QByteArray, timeout);
    QFETCH(int, runs);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    const QString count = dir.filePath("count");
    ScopedEnv fake("FOLIOKNIT_FAKE_SOFFICE", mode.constData());
    ScopedEnv counter("FOLIOKNIT_FAKE_COUNT", count.toLocal8Bit().constData());
    ScopedEnv limit("FOLIOKNIT_SOFFICE_TIMEOUT", timeout.constData());
    QVERIFY(QDir().mkdir(dir.filePath("try0")));
    // The probe stands in for soffice, and the mode variable set above tells it how to behave. The
    // result is the reason for the failure, and an empty string means success.
    const std::string got = convert_with_libreoffice(m_probe, "pdf", dir.filePath("output.docx").toStdString(),
                                                     dir.filePath("try0").toStdString());
    QCOMPARE(QString::fromStdString(got), reason);
    QCOMPARE(readBytes(count).count("run\n"), runs);
}

void TestProcess::libreOfficeArguments()
{
    QTemporaryDir dir;
    const QString argsFile = dir.filePath("args");
    ScopedEnv fake("FOLIOKNIT_FAKE_SOFFICE", "ok");
    ScopedEnv record("FOLIOKNIT_FAKE_ARGS", argsFile.toLocal8Bit().constData());
    // The blank in the folder name shows where escaping is due: the profile is passed as a URL and
    // needs %20, while the output folder is a plain path and keeps the blank.
    const QString folder = dir.filePath("try 0");
    QVERIFY(QDir().mkdir(folder));
    QCOMPARE(convert_with_libreoffice(m_probe, "html", dir.filePath("output.docx").toStdString(),
                                      folder.toStdString()),
             std::string());
    const QStringList args = QString::fromUtf8(readBytes(argsFile)).split('\n', Qt::SkipEmptyParts);
    const QString profile = "-env:UserInstallation=file://" + QString(folder).replace(" ", "%20") + "/profile";
    // The first recorded entry is left out of the comparison. The profile lies inside the folder
    // of this try, so the run does not use the user's own profile.
    QCOMPARE(args.mid(1), (QStringList{profile, "--headless", "--convert-to", "html", "--outdir", folder,
                                       dir.filePath("output.docx")}));
    // The output takes its base name from the input, so output.docx becomes output.html in the
    // given folder.
    QVERIFY(QFile::exists(folder + "/output.html"));
}

void TestProcess::wordScript()
{
    const std::string pdf = word_script("pdf");
    const std::string html = word_script("html");
    QVERIFY(pdf.find("SaveAs2 args(1), 17\r\n") != std::string::npos);
    QVERIFY(html.find("SaveAs2 args(1), 10\r\n") != std::string::npos);
    // Every line feed must follow a carriage return, including the case of a line feed as the very
    // first character, which i > 0 rejects.
    for (std::size_t i = 0; i < pdf.size(); ++i) {
        if (pdf[i] == '\n')
            QVERIFY(i > 0 && pdf[i - 1] == '\r');
    }
    // The paths are the script's arguments, never part of its text.
    QVERIFY(pdf.find("Documents.Open(args(0)") != std::string::npos);
    QVERIFY(pdf.find("CreateTextFile(args(2)") != std::string::npos);
    // This expects a system without cscript.exe, where the conversion ends with a plain reason
    // instead of trying to start something.
    QCOMPARE(convert_with_word("pdf", "/tmp/in.docx", m_dir.filePath("out.pdf").toStdString()),
             std::string("cscript.exe not found in the system directory"));
}

// The guiless main creates only a core application, so the tests run without a display.
QTEST_GUILESS_MAIN(TestProcess)
#include "tst_process.moc"
