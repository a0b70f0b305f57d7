#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QTest>

#include <memory>
#include <optional>

namespace {

// Applied to the start and to the finish separately, so a hanging program is killed at the latest
// after twice this time.
const int runTimeoutMs = 180000;

struct Run
{
    int exitCode = -1;
    QString err;
    // What the run added to the program's log file.
    QString log;
    // Without empty lines, and empty altogether when the run timed out or left no trace file.
    QStringList trace;

    // The index of the first trace line starting with prefix at or after from.
    int find(const QString &prefix, int from = 0) const
    {
        // Lines are compared by their beginning, so a caller may leave out a variable tail. A
        // start index past the last line skips the loop and gives -1.
        for (int i = from; i < trace.size(); ++i) {
            if (trace.at(i).startsWith(prefix))
                return i;
        }
        return -1;
    }
    // Index 0 is a valid hit, hence the comparison with >= 0 and not a plain truth test.
    bool has(const QString &prefix) const { return find(prefix) >= 0; }
};

// A program folder laid out as an installation (the program, the crash
// handler beside it, the camera plug-in in "devices" with one emulated
// camera, a test extension in "extensions") and a home of its own, under a
// temporary folder. The program finds the libraries of the build through
// LD_LIBRARY_PATH, since its run path names its own folder.
class Installation
{
public:
    // Failures are only remembered, not reported, so a test must check isValid() before it calls
    // run(). Leaving out the crash handler gives an installation that is otherwise complete.
    explicit Installation(bool withCrashHandler = true)
    {
        m_app = m_root.filePath(QStringLiteral("app"));
        m_home = m_root.filePath(QStringLiteral("home"));
        QDir().mkpath(m_app + QStringLiteral("/devices"));
        QDir().mkpath(m_app + QStringLiteral("/extensions"));
        QDir().mkpath(m_home);
        // The chain stops at the first copy that fails. The results of mkpath() need no check for
        // the program folders, because a copy into a folder that does not exist fails too. Without
        // a crash handler the second term is true at once and nothing is copied for it.
        m_ok = QFile::copy(QStringLiteral(ZS_PROGRAM), m_app + QStringLiteral("/ZS"))
            && (!withCrashHandler
                || QFile::copy(QStringLiteral(ZS_CRASH_HANDLER), m_app + QStringLiteral("/crashpad_handler")))
            && QFile::copy(QStringLiteral(ZS_CAMERA_PLUGIN), m_app + QStringLiteral("/devices/ZPylonDevice.so"))
            && QFile::copy(QStringLiteral(ZS_CAMERAS_FILE), m_app + QStringLiteral("/cameras.pylonemu.json"))
            && QFile::copy(QStringLiteral(ZS_TEST_EXTENSION),
                           m_app + QStringLiteral("/extensions/ZFwTestExtension.so"));
    }

    bool isValid() const { return m_root.isValid() && m_ok; }
    QString app() const { return m_app; }
    QString home() const { return m_home; }
    // Must agree with the XDG_DATA_HOME that run() sets: the part after "data" is what the program
    // adds by itself.
    QString dataDir() const { return m_home + QStringLiteral("/data/Zorvan/Zorvan Studio"); }
    // Lies below the XDG_CONFIG_HOME of run(), so a test can read the settings the program saved.
    QString settingsFile() const { return m_home + QStringLiteral("/config/Zorvan/Zorvan Studio/settings.ini"); }
    QString file(const QString &name) const { return m_root.filePath(name); }

    Run run(const QStringList &arguments, const QStringList &environment = {})
    {
        const QString tracePath = m_root.filePath(QStringLiteral("trace-%1.txt").arg(++m_runs));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_home + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), m_home + QStringLiteral("/cache"));
        env.insert(QStringLiteral("ZS_STARTUP_TRACE"), tracePath);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_QPA_PLATFORMTHEME"), QString());
        const QString libraries = env.value(QStringLiteral("LD_LIBRARY_PATH"));
        env.insert(QStringLiteral("LD_LIBRARY_PATH"),
                   QStringLiteral(ZS_LIBRARY_DIR) + (libraries.isEmpty() ? QString() : QStringLiteral(":") + libraries));
        for (const QString &entry : environment) {
            const int eq = int(entry.indexOf(QLatin1Char('=')));
            env.insert(entry.left(eq), entry.mid(eq + 1));
        }
        const QString logPath = dataDir() + QStringLiteral("/logs/ZS.log");
        const qint64 logStart = QFileInfo(logPath).size();
        QProcess process;
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(m_root.path());
        process.start(m_app + QStringLiteral("/ZS"), arguments);
        Run run;
        if (!process.waitForStarted(runTimeoutMs) || !process.waitForFinished(runTimeoutMs)) {
            process.kill();
            process.waitForFinished(10000);
            run.err = QStringLiteral("did not finish: ") + QString::fromLocal8Bit(process.readAllStandardError());
            return run;
        }
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1000;
        run.err = QString::fromLocal8Bit(process.readAllStandardError());
        QFile log(logPath);
        if (log.open(QIODevice::ReadOnly) && log.seek(logStart))
            run.log = QString::fromUtf8(log.readAll());
        QFile trace(tracePath);
        if (trace.open(QIODevice::ReadOnly))
            run.trace = QString::fromUtf8(trace.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return run;
    }

private:
    // Removes the folder with all its content on destruction, so the paths handed out are good
    // only as long as the Installation lives.
    QTemporaryDir m_root;
    QString m_app;
    QString m_home;
    bool m_ok = false;
    int m_runs = 0;
};

// 240 by 160, one colour per quarter.
const QRgb quarterColours[4] = {qRgb(250, 20, 20), qRgb(20, 250, 20), qRgb(20, 20, 250), qRgb(250, 250, 20)};

// Returns the path so that the call can stand where an argument is built, or an empty string when
// the image could not be saved.
QString writeQuarters(const QString &path)
{
    QImage image(240, 160, QImage::Format_RGB32);
    // The lower half adds 2 to the index and the right half adds 1: pixel (130, 90) gets colour 3,
    // pixel (10, 90) colour 2 and pixel (130, 10) colour 1.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, quarterColours[(y >= 80) * 2 + (x >= 120)]);
    }
    // PNG keeps colours exactly, which imageOpensInADocumentWindow needs to find them again by
    // equality.
    return image.save(path, "PNG") ? path : QString();
}

// The RUNPATH and RPATH entries of an ELF file, as readelf tells them; null
// when readelf cannot be run.
std::optional<QStringList> runPaths(const QString &path)
{
    QProcess readelf;
    readelf.start(QStringLiteral("readelf"), {QStringLiteral("-d"), path});
    if (!readelf.waitForStarted(30000) || !readelf.waitForFinished(60000))
        return std::nullopt;
    const QString out = QString::fromLocal8Bit(readelf.readAllStandardOutput());
    const QRegularExpression pattern(QStringLiteral("\\((?:RUNPATH|RPATH)\\).*\\[(.*)\\]"));
    QStringList entries;
    for (auto it = pattern.globalMatch(out); it.hasNext();)
        entries += it.next().captured(1).split(QLatin1Char(':'));
    return entries;
}

bool isElf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(4) == QByteArray("\x7f" "ELF");
}

// Text for a failed check. Trace and stderr are filled in by one arg() call, so a "%3" that
// happens to be in the trace is not replaced. Only the last 4000 characters of stderr are kept.
QString describe(const Run &run)
{
    return QStringLiteral("exit %1\n--- trace\n%2\n--- stderr\n%3")
        .arg(run.exitCode)
        .arg(run.trace.join(QLatin1Char('\n')), run.err.right(4000));
}

} // namespace

// The real program started as a child process.
class tst_ZSStartup : public QObject
{
    Q_OBJECT

private slots:
    void exitPaths_data();
    void exitPaths();
    void startupOrder();
    void testModeOpensNothing();
    void firstLaunchAcrossRuns();
    void imageOpensInADocumentWindow();
    void badFilesDoNotStopStartUp();
    void absentLocaleFallsBackToC();
    void programRunPathIsItsOwnFolder();
    void binFolderRunsWhenMoved();
};

// One row for each way the program can end. The strings in traced and notTraced are beginnings of
// trace lines; logged must occur exactly once in stderr.
void tst_ZSStartup::exitPaths_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("withCrashHandler");
    QTest::addColumn<bool>("blockWorkFolder");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("traced");
    QTest::addColumn<QStringList>("notTraced");
    QTest::addColumn<QString>("logged");

    // Traces of the steps that lead to a window. The two rows that end before that point must show
    // none of them.
    const QStringList windowSteps = {"splash shown", "library paths", "load devices", "plugin loaded",
                                     "main window created"};
    QTest::newRow("silent run") << QStringList{"--silent"} << true << false << 0 << QStringList{"init done"}
                                << windowSteps << "crash reports will be written to";
    // The work folder for extensions cannot be made; crash reporting has
    // started by then. -1 reaches the shell as 255.
    QTest::newRow("failed initialisation") << QStringList{"--quit-after=0"} << true << true << 255
                                           << QStringList{"init failed"} << windowSteps
                                           << "crash reports will be written to";
    // A missing handler must not stop the program: it still paints its window and exits with 0.
    // The logged text ends before the path, which exitPaths() adds once the installation's folder
    // is known.
    QTest::newRow("no crash handler") << QStringList{"--quit-after=0"} << false << false << 0
                                      << QStringList{"main window painted", "test extension: initialize"}
                                      << QStringList{} << "crash reporting is off: crashpad handler not found: ";
}

void tst_ZSStartup::exitPaths()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, withCrashHandler);
    QFETCH(bool, blockWorkFolder);
    QFETCH(int, exitCode);
    QFETCH(QStringList, traced);
    QFETCH(QStringList, notTraced);
    QFETCH(QString, logged);

    Installation installation(withCrashHandler);
    QVERIFY(installation.isValid());
    if (blockWorkFolder) {
        QVERIFY(QDir().mkpath(installation.dataDir()));
        QFile blocker(installation.dataDir() + QStringLiteral("/extensions"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    const Run run = installation.run(arguments);
    QVERIFY2(run.exitCode == exitCode, qPrintable(describe(run)));
    for (const QString &line : traced)
        QVERIFY2(run.has(line), qPrintable(line + QStringLiteral(" missing\n") + describe(run)));
    for (const QString &line : notTraced)
        QVERIFY2(!run.has(line), qPrintable(line + QStringLiteral(" unexpected\n") + describe(run)));
    // Information goes to the log file, not to the terminal.
    QCOMPARE(run.log.count(logged), 1);
    QCOMPARE(run.err.count(logged), 0);
    if (!withCrashHandler) {
        QVERIFY2(run.log.contains(logged + installation.app() + QStringLiteral("/crashpad_handler")),
                 qPrintable(run.log));
        QCOMPARE(run.log.count(QStringLiteral("crash reporting is off:")), 1);
    }
}

void tst_ZSStartup::startupOrder()
{
    Installation installation;
    QVERIFY(installation.isValid());
    const QString delayed = writeQuarters(installation.file(QStringLiteral("delayed.png")));
    const QString ordinary = writeQuarters(installation.file(QStringLiteral("ordinary.png")));
    const Run run = installation.run({QStringLiteral("--quit-after=0"), QStringLiteral("--handover=") + delayed, ordinary});
    QVERIFY2(run.exitCode == 0, qPrintable(describe(run)));

    const QString app = installation.app();
    const QString work = installation.dataDir() + QStringLiteral("/extensions");
    const QStringList steps = {
        "application created",
        "configuration created",
        "settings store 1",
        "init done",
        // Delivered while the splash screen comes up.
        "held for delayed loading " + delayed,
        "splash shown",
        "dll directory " + app,
        "load devices " + app + "/devices",
        "plugin loaded " + app + "/devices/ZPylonDevice.so devices.pylondevice",
        "main window created",
        "default configuration loaded",
        "main window set up",
        "dll directory " + app + "/extensions",
        "load extensions " + app + "/extensions",
        "plugin loaded " + app + "/extensions/ZFwTestExtension.so extensions.ZFwTestExtension",
        "test extension: registerMetatypes",
        "test extension: initialize",
        "copy extensions " + app + "/extensions -> " + work,
        "dll directory " + work,
        "load extensions " + work,
        "plugin skipped " + work + "/ZFwTestExtension.so: IID extensions.ZFwTestExtension is loaded already",
        "dll directory " + app,
        "open files " + delayed,
        "document opened " + delayed,
        "delayed loading off",
        "needOpenFiles connected",
        "open files " + ordinary,
        "document opened " + ordinary,
        "splash closed",
        "main window painted",
        "test extension: shutdown",
        "main window destroyed",
        "configuration destroyed",
        "application destroyed",
    };
    int at = 0;
    for (const QString &step : steps) {
        const int found = run.find(step, at);
        QVERIFY2(found >= 0, qPrintable(QStringLiteral("\"%1\" missing or out of order\n").arg(step) + describe(run)));
        at = found + 1;
    }
    // The devices are listed off the window's thread: they come after their
    // plug-in, whenever the listing gets to them.
    const int plugin = run.find(QStringLiteral("plugin loaded ") + app + QStringLiteral("/devices/ZPylonDevice.so"));
    QVERIFY2(run.find(QStringLiteral("device zs-test-cam Z100"), plugin + 1) > plugin, qPrintable(describe(run)));
    // Once loaded, the copied extension stays the installation's.
    QCOMPARE(run.trace.filter(QStringLiteral("test extension: initialize")).size(), 1);
    QVERIFY(QFileInfo::exists(work + QStringLiteral("/ZFwTestExtension.so")));

    // Each addition goes to the front of Qt's library paths: the program
    // folder was added first, the work folder last.
    const int paths = run.find(QStringLiteral("library paths "));
    QVERIFY(paths >= 0);
    const QString line = run.trace.at(paths);
    const QStringList entries = line.mid(int(qstrlen("library paths "))).split(QLatin1Char(';'));
    const qsizetype w = entries.indexOf(work), i = entries.indexOf(app + QStringLiteral("/extensions"));
    // Qt lists the program folder already, so adding it changes nothing.
    QVERIFY2(w >= 0 && i > w && entries.contains(app), qPrintable(line));
}

// Takes the arguments of startupOrder plus --test-mode. The handed-over file is still received and
// held and the window still painted, but neither file may be opened.
void tst_ZSStartup::testModeOpensNothing()
{
    Installation installation;
    QVERIFY(installation.isValid());
    const QString delayed = writeQuarters(installation.file(QStringLiteral("delayed.png")));
    const QString ordinary = writeQuarters(installation.file(QStringLiteral("ordinary.png")));
    const Run run = installation.run(
        {QStringLiteral("--test-mode"), QStringLiteral("--quit-after=0"), QStringLiteral("--handover=") + delayed, ordinary});
    QVERIFY2(run.exitCode == 0, qPrintable(describe(run)));
    QVERIFY2(run.has(QStringLiteral("held for delayed loading ") + delayed), qPrintable(describe(run)));
    QVERIFY(run.has(QStringLiteral("main window painted")));
    // Without file names, so that a line about either image, or any other file, fails the check.
    for (const char *line : {"open files", "document opened", "delayed loading off", "needOpenFiles connected"})
        QVERIFY2(!run.has(QString::fromLatin1(line)), qPrintable(QString::fromLatin1(line) + QLatin1Char('\n') + describe(run)));
}

// Three launches in one home. Only the first may record a first launch; the defaults load on that
// one and when asked for.
void tst_ZSStartup::firstLaunchAcrossRuns()
{
    Installation installation;
    QVERIFY(installation.isValid());
    const Run first = installation.run({QStringLiteral("--quit-after=0")});
    QVERIFY2(first.exitCode == 0, qPrintable(describe(first)));
    QVERIFY(first.has(QStringLiteral("default configuration loaded")));
    QVERIFY(first.has(QStringLiteral("first launch recorded")));
    {
        // Opened after the program has ended, so its final state is on disk, and closed by the end
        // of the block before the next launch uses the same file.
        QSettings settings(installation.settingsFile(), QSettings::IniFormat);
        QCOMPARE(settings.value(QStringLiteral("elements/first_launch")).toBool(), false);
        // A geometry that is not empty shows that the window state was saved on the way out.
        QVERIFY(!settings.value(QStringLiteral("zfw/mainwindow/window_geometry")).toByteArray().isEmpty());
    }

    // Nothing is reset in between: the settings left by the first run are the only difference.
    const Run second = installation.run({QStringLiteral("--quit-after=0")});
    QVERIFY2(second.exitCode == 0, qPrintable(describe(second)));
    QVERIFY2(!second.has(QStringLiteral("default configuration loaded")), qPrintable(describe(second)));
    QVERIFY(!second.has(QStringLiteral("first launch recorded")));

    // Asked for, the defaults are loaded on a later launch too.
    const Run asked = installation.run({QStringLiteral("--default-config"), QStringLiteral("--quit-after=0")});
    QVERIFY2(asked.exitCode == 0, qPrintable(describe(asked)));
    QVERIFY(asked.has(QStringLiteral("default configuration loaded")));
    QVERIFY(!asked.has(QStringLiteral("first launch recorded")));
}

// Lets the program save a screenshot of itself and looks for the four colours in it, so the whole
// way from the file to the screen is covered.
void tst_ZSStartup::imageOpensInADocumentWindow()
{
    Installation installation;
    QVERIFY(installation.isValid());
    const QString image = writeQuarters(installation.file(QStringLiteral("quarters.png")));
    const QString shot = installation.file(QStringLiteral("shot.png"));
    const Run run = installation.run({QStringLiteral("--screenshot=") + shot, QStringLiteral("--quit-after=1000"), image});
    QVERIFY2(run.exitCode == 0, qPrintable(describe(run)));
    QVERIFY2(run.has(QStringLiteral("screenshot ") + shot), qPrintable(describe(run)));
    const QImage picture(shot);
    QVERIFY(!picture.isNull());
    // Counted over the whole screenshot, so the test need not know where the window puts the
    // image. Scaling, cropping or covering a quarter changes its count from 120 * 80 = 9600.
    int counts[4] = {0, 0, 0, 0};
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // qRgb() gives colours with full alpha, so the alpha of the screenshot is forced to
            // full before comparing.
            const QRgb p = picture.pixel(x, y) | 0xff000000u;
            for (int q = 0; q < 4; ++q)
                counts[q] += p == quarterColours[q];
        }
    }
    // Each quarter shown whole, one screen pixel per image pixel.
    for (int q = 0; q < 4; ++q)
        QVERIFY2(counts[q] == 120 * 80, qPrintable(QStringLiteral("quarter %1: %2 pixels").arg(q).arg(counts[q])));
}

void tst_ZSStartup::badFilesDoNotStopStartUp()
{
    Installation installation;
    QVERIFY(installation.isValid());
    const QString good = writeQuarters(installation.file(QStringLiteral("good.png")));
    const QString missing = installation.file(QStringLiteral("missing.png"));
    const QString text = installation.file(QStringLiteral("text.png"));
    const QString cut = installation.file(QStringLiteral("cut.png"));
    {
        QFile file(text);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("no picture here\n");
        QFile source(good), truncated(cut);
        QVERIFY(source.open(QIODevice::ReadOnly) && truncated.open(QIODevice::WriteOnly));
        truncated.write(source.read(source.size() / 2));
    }
    const Run run = installation.run({QStringLiteral("--quit-after=0"), missing, good, text, cut});
    QVERIFY2(run.exitCode == 0, qPrintable(describe(run)));
    QVERIFY(run.has(QStringLiteral("document opened ") + good));
    QVERIFY(run.has(QStringLiteral("cannot open ") + missing + QStringLiteral(": the file does not exist")));
    QVERIFY(run.has(QStringLiteral("cannot open ") + text + QStringLiteral(": not a PNG, JPEG, BMP or TIFF image")));
    QVERIFY(run.has(QStringLiteral("cannot open ") + cut + QStringLiteral(": the image is cut short")));
    QCOMPARE(run.trace.filter(QStringLiteral("document opened")).size(), 1);
    QVERIFY(run.has(QStringLiteral("main window painted")));
    QCOMPARE(run.log.count(QStringLiteral("cannot open")), 3);
}

// Names a locale that should not exist on the machine; the program has to warn, go on with "C" and
// still finish its initialisation.
void tst_ZSStartup::absentLocaleFallsBackToC()
{
    Installation installation;
    QVERIFY(installation.isValid());
    // LC_ALL outranks LANG and the other LC_ variables, so the locale the tests themselves run
    // under cannot slip through.
    const Run run = installation.run({QStringLiteral("--silent")},
                                     {QStringLiteral("LANG=xx_XX.UTF-8"), QStringLiteral("LC_ALL=xx_XX.UTF-8")});
    QVERIFY2(run.exitCode == 0, qPrintable(describe(run)));
    QVERIFY2(run.err.contains(QStringLiteral("is not installed; using \"C\"")), qPrintable(run.err));
    QVERIFY(run.has(QStringLiteral("init done")));
}

void tst_ZSStartup::programRunPathIsItsOwnFolder()
{
    const std::optional<QStringList> entries = runPaths(QStringLiteral(ZS_PROGRAM));
    if (!entries)
        QSKIP("readelf is not installed");
    QCOMPARE(*entries, QStringList{QStringLiteral("$ORIGIN")});
}

// Every program, library and plug-in of the build's bin/ finds what it needs
// relative to itself: a copy of the folder elsewhere runs on its own
// libraries.
void tst_ZSStartup::binFolderRunsWhenMoved()
{
    const QDir bin(QStringLiteral(ZS_LIBRARY_DIR));
    QStringList binaries;
    for (QDirIterator it(bin.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        if (isElf(path))
            binaries.append(bin.relativeFilePath(path));
    }
    QVERIFY(binaries.contains(QStringLiteral("libZFw.so")));
    QVERIFY(binaries.contains(QStringLiteral("devices/ZPylonDevice.so")));
    for (const QString &binary : std::as_const(binaries)) {
        const std::optional<QStringList> entries = runPaths(bin.filePath(binary));
        if (!entries)
            QSKIP("readelf is not installed");
        for (const QString &entry : *entries)
            QVERIFY2(entry.startsWith(QLatin1String("$ORIGIN")), qPrintable(binary + QStringLiteral(": ") + entry));
    }

    // The program, its libraries and its plug-in folders, moved.
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QDir moved(root.filePath(QStringLiteral("moved-bin")));
    for (const QString &binary : std::as_const(binaries)) {
        if (QFileInfo(binary).fileName().startsWith(QLatin1String("bench_")))
            continue;
        QVERIFY(QDir().mkpath(QFileInfo(moved.filePath(binary)).path()));
        QVERIFY2(QFile::copy(bin.filePath(binary), moved.filePath(binary)), qPrintable(binary));
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("LD_LIBRARY_PATH"));
    QProcess ldd;
    ldd.setProcessEnvironment(env);
    ldd.start(QStringLiteral("ldd"), {moved.filePath(QStringLiteral("ZS")), moved.filePath(QStringLiteral("devices/ZPylonDevice.so"))});
    if (!ldd.waitForStarted(30000))
        QSKIP("ldd is not installed");
    QVERIFY(ldd.waitForFinished(60000));
    const QString resolved = QString::fromLocal8Bit(ldd.readAllStandardOutput());
    // Each of the build's own libraries comes from the moved folder.
    const QRegularExpression line(QStringLiteral("^\\s*(\\S+) => (\\S+)"), QRegularExpression::MultilineOption);
    int own = 0;
    for (auto it = line.globalMatch(resolved); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!binaries.contains(m.captured(1)))
            continue;
        ++own;
        QVERIFY2(QFileInfo(m.captured(2)).canonicalFilePath()
                     == QFileInfo(moved.filePath(m.captured(1))).canonicalFilePath(),
                 qPrintable(m.captured(0)));
    }
    QVERIFY2(own > 3, qPrintable(resolved));

    const QString home = root.filePath(QStringLiteral("home"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ZS_STARTUP_TRACE"), root.filePath(QStringLiteral("trace.txt")));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(moved.filePath(QStringLiteral("ZS")), {QStringLiteral("--test-mode"), QStringLiteral("--quit-after=0")});
    QVERIFY(program.waitForStarted(runTimeoutMs) && program.waitForFinished(runTimeoutMs));
    QVERIFY2(program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0,
             program.readAllStandardError().right(4000).constData());
    QFile trace(root.filePath(QStringLiteral("trace.txt")));
    QVERIFY(trace.open(QIODevice::ReadOnly));
    const QString traced = QString::fromUtf8(trace.readAll());
    QVERIFY2(traced.contains(QStringLiteral("plugin loaded ") + moved.filePath(QStringLiteral("devices/ZPylonDevice.so"))),
             qPrintable(traced));
}

// A core application is enough here, because the windows live in the child process and QImage
// needs no GUI application.
QTEST_GUILESS_MAIN(tst_ZSStartup)
#include "tst_startup.moc"
