#include <ZAbstractAppConfig.h>
#include <ZAnalysisResultText.h>
#include <ZPythonPaths.h>
#include <ZPythonReplWidget.h>
#include <ZScriptRuntimeRouter.h>
#include <ZSharedSegmentPool.h>
#include <ZWorkerPythonRuntime.h>

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

#include <csignal>

namespace {

// A process that runs (a zombie has ended: only its parent has not reaped it yet).
bool processRuns(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const int close = line.lastIndexOf(')');
    return close > 0 && line.size() > close + 2 && line.at(close + 2) != 'Z';
}

QByteArray commandLine(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QImage pattern(int width, int height, QImage::Format format)
{
    QImage image(width, height, format);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, QColor((x * 6) & 0xff, (y * 20) & 0xff, 100, 255));
    return image;
}

} // namespace

class tst_ZPythonRuntime : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<ZAbstractAppConfig> m_config;
    ZScriptRuntimeRouter *m_router = nullptr;
    ZWorkerPythonRuntime *rt() const { return m_router->interactive(); }

    ZScriptSpec script(const QByteArray &name, const QByteArray &source, const QString &folder = QString())
    {
        const QString dir = folder.isEmpty() ? m_dir.path() : folder;
        QDir().mkpath(dir);
        const QString path = dir + QLatin1Char('/') + QString::fromUtf8(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return ZScriptSpec();
        f.write(source);
        f.close();
        return ZScriptSpec::fromFile(path, name);
    }
    // The result of a run: it comes through the event loop, never before the
    // call that started the run has returned.
    ZScriptResult wait(ZScriptRuntime *runtime, quint64 run)
    {
        ZScriptResult out;
        bool done = false;
        const auto c = connect(runtime, &ZScriptRuntime::runFinished, this,
                               [&](quint64 id, const ZScriptResult &r) {
                                   if (id == run) {
                                       out = r;
                                       done = true;
                                   }
                               });
        const bool came = QTest::qWaitFor([&] { return done; }, 120000);
        disconnect(c);
        if (!came)
            out.error = QStringLiteral("no result came");
        return out;
    }
    ZScriptResult filter(const ZScriptSpec &spec, const QImage &image)
    {
        return wait(m_router, m_router->runFilter(spec, image));
    }
    QString eval(const QString &line, ZWorkerPythonRuntime *runtime = nullptr)
    {
        ZWorkerPythonRuntime *r = runtime ? runtime : rt();
        const ZScriptResult result = wait(r, r->push(line));
        return (result.output + result.error).trimmed();
    }
    ZScriptSpec quickInvert()
    {
        return script("quick_invert.py", "def process(img):\n    return 255 - img.array()\n");
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // A scripts folder of this run's own: the test mode's one is the same
        // for every run of this test (another build's, at the same time) and
        // keeps what a run that stopped half-way left in it.
        qputenv("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("data")).toUtf8());
        QVERIFY(ZPythonPaths::scriptsDirPath().startsWith(m_dir.path()));
        m_config = std::make_unique<ZAbstractAppConfig>();
        m_router = new ZScriptRuntimeRouter(ZPythonEnvironment::bundled(), this);
        QSignalSpy started(rt(), &ZWorkerPythonRuntime::started);
        m_router->warmInteractive();
        QVERIFY(started.wait(60000));
        QVERIFY(rt()->isStarted());
    }

    void cleanupTestCase()
    {
        ZWorkerPythonRuntime::shutdownInterpreter();
        QCOMPARE(rt()->workerPid(), 0);
        QVERIFY(eval(QStringLiteral("1")).contains(QLatin1String("shut down")));
    }

    void interpreterIsDebians()
    {
        QCOMPARE(rt()->pythonVersion().section(QLatin1Char('.'), 0, 1), QStringLiteral("3.11"));
        QCOMPARE(eval(QStringLiteral("import sys; print(sys.prefix, sys.flags.isolated, sys.flags.utf8_mode)")),
                 QStringLiteral("/usr 1 1"));
        QCOMPARE(eval(QStringLiteral("import math, _json, _ctypes, _socket, zlib; print(math.isqrt(1234321))")),
                 QStringLiteral("1111"));
        // The console runs in a worker process of Debian's interpreter, not in this program.
        const qint64 pid = rt()->workerPid();
        QVERIFY(pid > 0 && pid != QCoreApplication::applicationPid());
        QCOMPARE(eval(QStringLiteral("import os; print(os.getpid())")), QString::number(pid));
        QVERIFY(commandLine(pid).startsWith("/usr/bin/python3.11"));
        // Filters have a worker of their own.
        QVERIFY(filter(quickInvert(), pattern(4, 4, QImage::Format_Grayscale8)).ok);
        QVERIFY(m_router->scripts()->workerPid() > 0);
        QVERIFY(m_router->scripts()->workerPid() != pid);
    }

    void consoleContinuesBlocks()
    {
        ZScriptResult r = wait(rt(), rt()->push(QStringLiteral("def twice(x):")));
        QVERIFY(r.ok && r.more);
        r = wait(rt(), rt()->push(QStringLiteral("    return 2 * x")));
        QVERIFY(r.more);
        r = wait(rt(), rt()->push(QString()));
        QVERIFY(r.ok && !r.more);
        QCOMPARE(eval(QStringLiteral("twice(21)")), QStringLiteral("42"));
        QVERIFY(eval(QStringLiteral("1/0")).contains(QLatin1String("ZeroDivisionError")));
        QCOMPARE(eval(QStringLiteral("twice('a')")), QStringLiteral("'aa'")); // the session survives the error
    }

    void exitInTheConsoleStartsANewSession()
    {
        QCOMPARE(eval(QStringLiteral("kept = 5; print(kept)")), QStringLiteral("5"));
        const qint64 before = rt()->workerPid();
        QVERIFY(eval(QStringLiteral("exit()")).contains(QLatin1String("session ended")));
        // The next line is served, by a new session.
        QCOMPARE(eval(QStringLiteral("print(6 * 7)")), QStringLiteral("42"));
        QVERIFY(eval(QStringLiteral("kept")).contains(QLatin1String("NameError")));
        QVERIFY(rt()->workerPid() != before);
        QVERIFY(eval(QStringLiteral("quit()")).contains(QLatin1String("session ended")));
        QCOMPARE(eval(QStringLiteral("print('back')")), QStringLiteral("back"));
    }

    void replWidgetShowsTheSession()
    {
        ZPythonReplWidget repl(rt(), nullptr);
        QVERIFY(repl.transcript().startsWith(QLatin1String("Python 3.11")));
        QSignalSpy answered(&repl, &ZPythonReplWidget::lineAnswered);
        repl.enterLine(QStringLiteral("for i in range(3):"));
        repl.enterLine(QStringLiteral("    print('n', i)"));
        repl.enterLine(QString());
        // The lines wait their turn; the window is never held for them.
        QVERIFY(repl.isBusy());
        QTRY_COMPARE_WITH_TIMEOUT(answered.count(), 3, 60000);
        QCOMPARE(repl.prompt(), QStringLiteral(">>>"));
        QVERIFY2(repl.transcript().endsWith(QLatin1String(">>> for i in range(3):\n...     print('n', i)\n... \nn 0\nn 1\nn 2")),
                 qPrintable(repl.transcript()));
        QCOMPARE(answered.at(2).at(1).toString(), QStringLiteral("n 0\nn 1\nn 2\n"));

        ZPythonReplWidget without(nullptr, nullptr);
        QVERIFY(without.transcript().contains(QLatin1String("not available")));
        without.enterLine(QStringLiteral("1"));
        QCOMPARE(without.prompt(), QStringLiteral(">>>"));
    }

    void filterChangesPixels_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<int>("format");
        QTest::newRow("in place, plain bytes") << QByteArray(
                "# zs.kind: filter\ndef process(img):\n"
                "    for y in range(img.height):\n"
                "        r = img.row(y)\n"
                "        r[:] = bytes(255 - b for b in r)\n") << int(QImage::Format_Grayscale8);
        QTest::newRow("returned bytes") << QByteArray(
                "def process(img):\n"
                "    return bytes(255 - b for y in range(img.height) for b in img.row(y))\n") << int(QImage::Format_RGB888);
        QTest::newRow("numpy in place") << QByteArray(
                "import numpy\ndef process(img):\n    a = img.array()\n    a[...] = 255 - a\n") << int(QImage::Format_RGB32);
        QTest::newRow("numpy returned") << QByteArray(
                "def process(img):\n    return 255 - img.array()\n") << int(QImage::Format_RGBA8888);
    }
    void filterChangesPixels()
    {
        QFETCH(QByteArray, source);
        QFETCH(int, format);
        const ZScriptSpec spec = script("invert_" + QByteArray(QTest::currentDataTag()).replace(' ', '_') + ".py", source);
        const QImage original = pattern(37, 11, QImage::Format(format)); // odd width: rows are padded
        const QImage before = original.copy();
        const ZScriptResult r = filter(spec, original);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(original, before);
        QCOMPARE(r.image.size(), original.size());
        for (const QPoint p : {QPoint(0, 0), QPoint(36, 10), QPoint(5, 7)}) {
            const QColor in = original.pixelColor(p), out = r.image.pixelColor(p);
            if (format == QImage::Format_Grayscale8)
                QCOMPARE(qGray(out.rgb()), 255 - qGray(in.rgb()));
            else
                QCOMPARE(out.rgb() & 0xffffff, ~in.rgb() & 0xffffff);
        }
    }

    void runsReturnAtOnceAndTheEventLoopGoesOn()
    {
        // The script waits for a file that only a timer of this thread makes:
        // it can only finish if the event loop ran while the run was pending.
        const QString flag = m_dir.filePath(QStringLiteral("go.flag"));
        const ZScriptSpec spec = script("wait_for_flag.py", QStringLiteral(
                "import os, time\n"
                "def process(img):\n"
                "    while not os.path.exists(%1):\n"
                "        time.sleep(0.01)\n"
                "    return 255 - img.array()\n").arg(QLatin1Char('\'') + flag + QLatin1Char('\'')).toUtf8());
        QSignalSpy finished(m_router, &ZScriptRuntime::runFinished);
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&] {
            if (++ticks == 5) {
                QFile f(flag);
                QVERIFY(f.open(QIODevice::WriteOnly));
            }
        });
        ticker.start(5);
        const QImage input = pattern(8, 8, QImage::Format_Grayscale8);
        const quint64 run = m_router->runFilter(spec, input);
        QVERIFY(run != 0);
        QCOMPARE(finished.count(), 0);
        QVERIFY(m_router->scripts()->pendingCount() == 1);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60000);
        QVERIFY(ticks >= 5);
        QCOMPARE(finished.at(0).at(0).toULongLong(), run);
        const ZScriptResult r = finished.at(0).at(1).value<ZScriptResult>();
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(qGray(r.image.pixel(3, 3)), 255 - qGray(input.pixel(3, 3)));
        // Even a refusal comes later, by the signal.
        const quint64 bad = m_router->runFilter(ZScriptSpec(), QImage());
        QCOMPARE(finished.count(), 1);
        QTRY_COMPARE(finished.count(), 2);
        QCOMPARE(finished.at(1).at(0).toULongLong(), bad);
    }

    void failuresAreReported_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("expected");
        QTest::newRow("raises") << QByteArray("def process(img):\n    raise RuntimeError('bad pixels')\n")
                                << QStringLiteral("RuntimeError: bad pixels");
        QTest::newRow("no process") << QByteArray("x = 1\n") << QStringLiteral("defines no process(image)");
        QTest::newRow("syntax") << QByteArray("def process(img)\n") << QStringLiteral("SyntaxError");
        QTest::newRow("wrong shape") << QByteArray("def process(img):\n    return b'xx'\n")
                                     << QStringLiteral("returned 2 bytes");
        QTest::newRow("floats") << QByteArray("def process(img):\n    return img.array() / 2\n")
                                << QStringLiteral("dtype float64; the image's pixels are uint8, so the result is refused");
        QTest::newRow("nan") << QByteArray("import numpy\ndef process(img):\n"
                                           "    return numpy.full(img.shape, numpy.nan)\n")
                             << QStringLiteral("dtype float64");
        QTest::newRow("wider ints") << QByteArray("def process(img):\n    return img.array().astype('int64') + 300\n")
                                    << QStringLiteral("dtype int64");
        QTest::newRow("sys.exit") << QByteArray("import sys\ndef process(img):\n    sys.exit(4)\n")
                                  << QStringLiteral("SystemExit: 4");
        QTest::newRow("runaway loop") << QByteArray("def process(img):\n    while True:\n        pass\n")
                                      << QStringLiteral("was stopped");
    }
    void failuresAreReported()
    {
        QFETCH(QByteArray, source);
        QFETCH(QString, expected);
        const ZScriptSpec spec = script("fail_" + QByteArray(QTest::currentDataTag()).replace(' ', '_').replace('.', '_')
                                                + ".py", source);
        m_router->scripts()->setTimeoutMs(1500);
        QImage image(8, 8, QImage::Format_Grayscale8);
        image.fill(7);
        const ZScriptResult r = filter(spec, image);
        m_router->scripts()->setTimeoutMs(-1);
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(expected), qPrintable(r.error));
        QVERIFY(r.image.isNull());
        // The runtime goes on working after every failure.
        QVERIFY(filter(quickInvert(), image).ok);
        QCOMPARE(eval(QStringLiteral("6 * 7")), QStringLiteral("42"));
    }

    void hostileScriptsEndTheirWorkerNotTheProgram_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QStringList>("expected");
        const QStringList timeout{QStringLiteral("time-out of 1.5 s"), QStringLiteral("\"python/default_timeout_sec\""),
                                  QStringLiteral("was stopped")};
        QTest::newRow("busy loop past the time-out")
                << QByteArray("def process(img):\n    while True:\n        pass\n") << timeout;
        QTest::newRow("retry loop that catches everything")
                << QByteArray("def process(img):\n    while True:\n        try:\n            while True:\n"
                              "                pass\n        except BaseException:\n            pass\n") << timeout;
        QTest::newRow("ignores SIGTERM")
                << QByteArray("import signal, time\ndef process(img):\n    signal.signal(signal.SIGTERM, signal.SIG_IGN)\n"
                              "    while True:\n        time.sleep(0.01)\n") << timeout;
        QTest::newRow("os._exit")
                << QByteArray("import os\ndef process(img):\n    os._exit(3)\n")
                << QStringList{QStringLiteral("The Python worker exited with code 3 while running"),
                               QStringLiteral("the next run gets a new worker")};
        QTest::newRow("ctypes segfault")
                << QByteArray("import ctypes\ndef process(img):\n    ctypes.string_at(0)\n")
                << QStringList{QStringLiteral("The Python worker died of signal 11 (Segmentation fault)"),
                               QStringLiteral("Fatal Python error: Segmentation fault")};
    }
    void hostileScriptsEndTheirWorkerNotTheProgram()
    {
        QFETCH(QByteArray, source);
        QFETCH(QStringList, expected);
        const ZScriptSpec spec = script("hostile_" + QByteArray(QTest::currentDataTag()).replace(' ', '_').replace('.', '_')
                                                + ".py", source);
        ZWorkerPythonRuntime *worker = m_router->scripts();
        worker->setTimeoutMs(1500);
        QVERIFY(filter(quickInvert(), pattern(8, 8, QImage::Format_Grayscale8)).ok);
        const qint64 before = worker->workerPid();
        QVERIFY(processRuns(before));
        const ZScriptResult r = filter(spec, pattern(8, 8, QImage::Format_Grayscale8));
        worker->setTimeoutMs(-1);
        QVERIFY(!r.ok);
        for (const QString &text : expected)
            QVERIFY2(r.error.contains(text), qPrintable(r.error));
        QCOMPARE(r.timedOut, expected == QStringList({QStringLiteral("time-out of 1.5 s"),
                                                      QStringLiteral("\"python/default_timeout_sec\""),
                                                      QStringLiteral("was stopped")}));
        // The worker is gone, its segment with it; a new one serves the next run.
        QVERIFY(!processRuns(before));
        QCOMPARE(ZSharedSegmentPool::used(), qint64(0));
        QVERIFY(filter(quickInvert(), pattern(8, 8, QImage::Format_Grayscale8)).ok);
        QVERIFY(worker->workerPid() != before);
        QCOMPARE(eval(QStringLiteral("print('console', 'alive')")), QStringLiteral("console alive"));
    }

    void aScriptsChildrenEndWithItsWorker()
    {
        const QString pidFile = m_dir.filePath(QStringLiteral("child.pid"));
        const ZScriptSpec spec = script("spawns.py", QStringLiteral(
                "import subprocess\n"
                "def process(img):\n"
                "    child = subprocess.Popen(['sleep', '600'])\n"
                "    open(%1, 'w').write(str(child.pid))\n"
                "    while True:\n"
                "        pass\n").arg(QLatin1Char('\'') + pidFile + QLatin1Char('\'')).toUtf8());
        m_router->scripts()->setTimeoutMs(1500);
        const ZScriptResult r = filter(spec, pattern(8, 8, QImage::Format_Grayscale8));
        m_router->scripts()->setTimeoutMs(-1);
        QVERIFY(r.timedOut);
        QFile f(pidFile);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const qint64 child = f.readAll().toLongLong();
        QVERIFY(child > 0);
        QTRY_VERIFY(!processRuns(child));
    }

    void forkInTheConsoleForksTheWorker()
    {
        // The copy sleeps in the console; the original answers at once.
        QVERIFY(eval(QStringLiteral("import os; pid = os.fork() or __import__('time').sleep(600)")).isEmpty());
        const qint64 child = eval(QStringLiteral("print(pid)")).toLongLong();
        QVERIFY(child > 0);
        QVERIFY(processRuns(child));
        QVERIFY(commandLine(child).startsWith("/usr/bin/python3.11"));
        QCOMPARE(eval(QStringLiteral("print(6 * 7)")), QStringLiteral("42"));
        // A copy that leaves the worker's process group still dies with it.
        QVERIFY(eval(QStringLiteral("pid2 = os.fork() or (os.setpgrp(), __import__('time').sleep(600))")).isEmpty());
        const qint64 loner = eval(QStringLiteral("print(pid2)")).toLongLong();
        QVERIFY(loner > 0);
        QTRY_VERIFY(processRuns(loner) && QFile(QStringLiteral("/proc/%1/stat").arg(loner)).exists());
        // The copies end with their worker.
        const qint64 worker = rt()->workerPid();
        rt()->stop();
        QTRY_VERIFY(!processRuns(worker));
        QTRY_VERIFY(!processRuns(child));
        QTRY_VERIFY(!processRuns(loner));
        QCOMPARE(eval(QStringLiteral("print('again')")), QStringLiteral("again"));
    }

    void aVenvRunsItsOwnPython()
    {
        const QString root = m_dir.filePath(QStringLiteral("venv"));
        QCOMPARE(QProcess::execute(QStringLiteral("/usr/bin/python3.11"),
                                   {QStringLiteral("-m"), QStringLiteral("venv"), QStringLiteral("--without-pip"), root}),
                 0);
        ZWorkerPythonRuntime worker(ZPythonEnvironment::venv(QStringLiteral("test"), root));
        QCOMPARE(eval(QStringLiteral("import sys; print(sys.prefix, sys.executable)"), &worker),
                 QStringLiteral("%1 %1/bin/python").arg(root));
        QVERIFY(commandLine(worker.workerPid()).startsWith(QFile::encodeName(root + QStringLiteral("/bin/python"))));
    }

    void nonAsciiPathsUnderTheCLocale()
    {
        const QByteArray lang = qgetenv("LANG"), lcAll = qgetenv("LC_ALL"), home = qgetenv("HOME");
        const QString folder = m_dir.filePath(QStringLiteral("Дом über"));
        QVERIFY(QDir().mkpath(folder));
        qputenv("LANG", "C");
        qputenv("LC_ALL", "C");
        qunsetenv("LC_CTYPE");
        qputenv("HOME", folder.toUtf8());
        {
            QFile data(folder + QStringLiteral("/dätä.txt"));
            QVERIFY(data.open(QIODevice::WriteOnly));
            data.write("grüße");
        }
        const ZScriptSpec spec = script("naïve.py",
                "import os\n"
                "def process(img):\n"
                "    text = open(os.path.join(os.path.expanduser('~'), 'dätä.txt')).read()\n"
                "    print(text, 'ß', __file__)\n"
                "    return 255 - img.array()\n", folder + QStringLiteral("/skripte ä"));
        ZWorkerPythonRuntime worker(ZPythonEnvironment::bundled());
        const ZScriptResult r = wait(&worker, worker.runFilter(spec, pattern(4, 4, QImage::Format_Grayscale8)));
        qputenv("LANG", lang);
        qputenv("LC_ALL", lcAll);
        qputenv("HOME", home);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.output, QStringLiteral("grüße ß %1\n").arg(spec.path));
        QCOMPARE(eval(QStringLiteral("import sys; print(sys.flags.utf8_mode, sys.getfilesystemencoding())"), &worker),
                 QStringLiteral("1 utf-8"));
    }

    void scriptsNamedAfterTheStandardLibraryDoNotHideIt()
    {
        const QString scripts = ZPythonPaths::scriptsDirPath();
        for (const char *name : {"code.py", "json.py", "random.py"}) {
            QFile f(scripts + QLatin1Char('/') + QLatin1String(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("raise RuntimeError('the standard library was hidden')\n");
        }
        QFile helper(scripts + QStringLiteral("/zs_helper_module.py"));
        QVERIFY(helper.open(QIODevice::WriteOnly));
        helper.write("VALUE = 17\n");
        helper.close();
        // New workers: the scripts folder is on their path from the start.
        ZWorkerPythonRuntime worker(ZPythonEnvironment::bundled());
        QCOMPARE(eval(QStringLiteral("import code, json, random; print(code.__file__, json.__file__)"), &worker),
                 QStringLiteral("/usr/lib/python3.11/code.py /usr/lib/python3.11/json/__init__.py"));
        // Still importable: modules of the scripts folder that hide nothing.
        QCOMPARE(eval(QStringLiteral("import zs_helper_module; print(zs_helper_module.VALUE)"), &worker),
                 QStringLiteral("17"));
        const ZScriptSpec spec = script("uses_json.py",
                "import json, random\ndef process(img):\n    print(json.dumps([1]))\n    return img.array()\n");
        const ZScriptResult r = wait(&worker, worker.runFilter(spec, pattern(4, 4, QImage::Format_Grayscale8)));
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.output, QStringLiteral("[1]\n"));
        for (const char *name : {"code.py", "json.py", "random.py", "zs_helper_module.py"})
            QVERIFY(QFile::remove(scripts + QLatin1Char('/') + QLatin1String(name)));
    }

    void imagesBeyondThePoolCapAreRefused_data()
    {
        QTest::addColumn<bool>("analysis");
        QTest::newRow("filter") << false;
        QTest::newRow("analysis") << true;
    }
    void imagesBeyondThePoolCapAreRefused()
    {
        QFETCH(bool, analysis);
        const ZScriptSpec spec = analysis ? script("size_only.py", "def analyze(img):\n    return {'w': img.width}\n")
                                          : quickInvert();
        QVERIFY(ZAbstractAppConfig::setSetting(QStringLiteral("python/shm_pool_cap_mib"), 1));
        // 1024 x 512 RGB: 1.5 MiB.
        const QImage big = pattern(1024, 512, QImage::Format_RGB888);
        const ZScriptResult refused = wait(m_router, analysis ? m_router->runAnalysis(spec, big)
                                                              : m_router->runFilter(spec, big));
        QVERIFY(!refused.ok);
        QCOMPARE(refused.error, QStringLiteral("The image needs 1.5 MiB of shared memory to go to Python and back, "
                                               "more than the pool's cap of 1 MiB (\"python/shm_pool_cap_mib\")."));
        // What fits goes through.
        const QImage small = pattern(512, 512, QImage::Format_Grayscale8);
        const ZScriptResult ok = wait(m_router, analysis ? m_router->runAnalysis(spec, small)
                                                         : m_router->runFilter(spec, small));
        QVERIFY(ZAbstractAppConfig::setSetting(QStringLiteral("python/shm_pool_cap_mib"), QVariant()));
        QVERIFY2(ok.ok, qPrintable(ok.error));
    }

    void imagesTravelThroughSharedMemory()
    {
        // The worker sees the pixels in a segment of the pool, not as bytes on a pipe.
        const ZScriptSpec spec = script("where.py",
                "def process(img):\n"
                "    import os\n"
                "    print(type(img.data.obj).__name__, len(img.data))\n");
        const QImage image = pattern(100, 50, QImage::Format_RGB888);
        const ZScriptResult r = filter(spec, image);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.output.section(QLatin1Char('\n'), 0, 0), QStringLiteral("mmap %1").arg(image.sizeInBytes()));
        QVERIFY(ZSharedSegmentPool::used() >= image.sizeInBytes());
        QDir shm(QStringLiteral("/dev/shm"));
        QVERIFY(!shm.entryList({ZSharedSegmentPool::processPrefix() + QLatin1Char('*')}, QDir::Files | QDir::System)
                         .isEmpty());
    }

    void resultsStayWhatTheyWere()
    {
        // Results come back in shared memory without a copy: a result still
        // held keeps its pixels through later runs, and through its
        // worker's death.
        const ZScriptSpec invert = quickInvert();
        const ZScriptResult first = filter(invert, pattern(64, 32, QImage::Format_Grayscale8));
        QVERIFY(first.ok);
        const QImage expected = first.image.copy();
        QImage other(64, 32, QImage::Format_Grayscale8);
        for (int v : {9, 99, 199}) {
            other.fill(uint(v));
            const ZScriptResult r = filter(invert, other);
            QVERIFY(r.ok);
            QCOMPARE(qGray(r.image.pixel(5, 5)), 255 - v);
        }
        QCOMPARE(first.image, expected);
        const ZScriptSpec crash = script("crash_now.py", "import os\ndef process(img):\n    os._exit(1)\n");
        QVERIFY(!filter(crash, other).ok);
        QCOMPARE(first.image, expected);
        QVERIFY(filter(invert, other).ok);
        QCOMPARE(first.image, expected);
    }

    void heldResultsNeverFillThePool()
    {
        // Results held by their users never take the room that runs need:
        // beyond half the pool they are copied out of it.
        QVERIFY(ZAbstractAppConfig::setSetting(QStringLiteral("python/shm_pool_cap_mib"), 1));
        QList<QImage> held;
        QImage image(512, 512, QImage::Format_Grayscale8); // a quarter of the cap
        for (int i = 0; i < 8; ++i) {
            image.fill(uint(i));
            const ZScriptResult r = filter(quickInvert(), image);
            QVERIFY2(r.ok, qPrintable(r.error));
            held.append(r.image);
        }
        QVERIFY(ZSharedSegmentPool::used() <= qint64(1) << 20);
        QVERIFY(ZAbstractAppConfig::setSetting(QStringLiteral("python/shm_pool_cap_mib"), QVariant()));
        for (int i = 0; i < 8; ++i)
            QCOMPARE(qGray(held.at(i).pixel(100, 100)), 255 - i);
    }

    void outputIsBounded()
    {
        const ZScriptResult r = wait(rt(), rt()->execute(QStringLiteral("for i in range(200000):\n    print('line', i)\n")));
        QVERIFY(r.ok);
        QVERIFY(r.output.size() <= 256 * 1024 + 64);
        QVERIFY(r.output.endsWith(QLatin1String("[output truncated]\n")));
    }

    void analysisReturnsValues()
    {
        const ZScriptSpec spec = script("mean.py",
                "# zs.kind: analysis\n# zs.name: Mean grey\n"
                "def analyze(img):\n"
                "    total = sum(sum(img.row(y)) for y in range(img.height))\n"
                "    return {'mean': total / (img.width * img.height), 'size': [img.width, img.height],\n"
                "            'nan': float('nan')}\n");
        QCOMPARE(spec.kind, ZScriptSpec::AnalysisNode);
        QCOMPARE(spec.name, QStringLiteral("Mean grey"));
        QImage image(4, 2, QImage::Format_Grayscale8);
        image.fill(10);
        image.scanLine(0)[0] = 90;
        const ZScriptResult r = wait(m_router, m_router->runAnalysis(spec, image));
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.values.value(QStringLiteral("mean")).toDouble(), 20.0);
        QCOMPARE(r.values.value(QStringLiteral("size")).toList().size(), 2);
        QCOMPARE(r.values.value(QStringLiteral("nan")).toString(), QStringLiteral("nan"));
        // The analysis sees the pixels read-only.
        const ZScriptSpec writes = script("writes.py", "def analyze(img):\n    img.data[0] = 1\n");
        const ZScriptResult w = wait(m_router, m_router->runAnalysis(writes, image));
        QVERIFY(!w.ok);
        QVERIFY2(w.error.contains(QLatin1String("TypeError")), qPrintable(w.error));
    }

    void largeResultsAreShownShortened()
    {
        const ZScriptSpec spec = script("many.py",
                "def analyze(img):\n    return {'k%06d' % i: i for i in range(100000)}\n");
        const ZScriptResult r = wait(m_router, m_router->runAnalysis(spec, pattern(4, 4, QImage::Format_Grayscale8)));
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.values.size(), 100000);
        const QString text = ZAnalysisResultText::compact(r.values);
        QVERIFY(text.startsWith(QLatin1String("{\"k000000\":0,\"k000001\":1,")));
        QVERIFY(text.contains(QLatin1String("\"k000999\":999}")));
        QVERIFY(!text.contains(QLatin1String("k001000")));
        QVERIFY(text.endsWith(QLatin1String("} and 99000 more")));
        QCOMPARE(ZAnalysisResultText::compact({{QStringLiteral("v"), QVariantList{1, 2, 3}}}, 2),
                 QStringLiteral("{\"v\":[1,2]} and 1 more"));
        QCOMPARE(ZAnalysisResultText::compact({{QStringLiteral("v"), 1}}), QStringLiteral("{\"v\":1}"));
    }

    void viewsKeptByScriptsStayValid()
    {
        // A script that keeps the pixels past its run keeps what it saw, and
        // the next image does not land in memory it still looks at.
        const ZScriptSpec keep = script("keep.py", "import builtins\n"
                "def process(img):\n    builtins.__dict__.setdefault('zs_kept', []).append(img.array())\n"
                "    builtins.__dict__.setdefault('zs_rows', []).append(img.row(0))\n");
        QImage image(64, 64, QImage::Format_Grayscale8);
        image.fill(1);
        QVERIFY(filter(keep, image).ok);
        QImage other(64, 64, QImage::Format_Grayscale8);
        other.fill(200);
        QVERIFY(filter(keep, other).ok);
        const ZScriptSpec sum = script("sum_kept.py",
                "import builtins\ndef process(img):\n    print(sum(int(a.sum()) for a in builtins.zs_kept))\n"
                "    print(sum(sum(r) for r in builtins.zs_rows))\n");
        const ZScriptResult r = filter(sum, other);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.output.trimmed(), QString::number(64 * 64 * 1 + 64 * 64 * 200) + QLatin1Char('\n')
                                             + QString::number(64 * 1 + 64 * 200));
        // A row kept alone (no array) is noticed too.
        const ZScriptSpec keepRow = script("keep_row.py", "import builtins\n"
                "def process(img):\n    builtins.zs_row = img.row(0)\n");
        QImage third(64, 64, QImage::Format_Grayscale8);
        third.fill(3);
        QVERIFY(filter(keepRow, third).ok);
        QVERIFY(filter(keep, other).ok);
        const ZScriptSpec check = script("check_row.py", "import builtins\n"
                "def process(img):\n    print(sum(builtins.zs_row))\n");
        const ZScriptResult c = filter(check, other);
        QCOMPARE(c.output.trimmed(), QString::number(64 * 3));
    }

    void cancelEndsARunningScriptAndDropsQueuedOnes()
    {
        const ZScriptSpec slow = script("slow.py", "import time\ndef process(img):\n    time.sleep(600)\n");
        QSignalSpy finished(m_router, &ZScriptRuntime::runFinished);
        QObject context;
        const quint64 first = m_router->runFilter(slow, pattern(4, 4, QImage::Format_Grayscale8));
        const quint64 second = m_router->runFilter(quickInvert(), pattern(4, 4, QImage::Format_Grayscale8), &context);
        QTRY_VERIFY(m_router->scripts()->workerPid() > 0 && m_router->scripts()->isStarted());
        const qint64 worker = m_router->scripts()->workerPid();
        // The queued run goes with its context, without a worker being ended.
        QObject *gone = new QObject;
        const quint64 third = m_router->runFilter(quickInvert(), pattern(4, 4, QImage::Format_Grayscale8), gone);
        delete gone;
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toULongLong(), third);
        QVERIFY(finished.at(0).at(1).value<ZScriptResult>().cancelled);
        QVERIFY(processRuns(worker));
        m_router->cancel(first);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 3, 60000);
        QCOMPARE(finished.at(1).at(0).toULongLong(), first);
        const ZScriptResult cancelled = finished.at(1).at(1).value<ZScriptResult>();
        QVERIFY(cancelled.cancelled);
        QCOMPARE(cancelled.error, QStringLiteral("The run was cancelled."));
        QVERIFY(!processRuns(worker));
        QCOMPARE(finished.at(2).at(0).toULongLong(), second);
        QVERIFY(finished.at(2).at(1).value<ZScriptResult>().ok);
    }
};

QTEST_MAIN(tst_ZPythonRuntime)
#include "tst_zpython_runtime.moc"
