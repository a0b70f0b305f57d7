#include <ZPythonReplWidget.h>
#include <ZScriptRuntimeRouter.h>
#include <ZWorkerPythonRuntime.h>

#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

class tst_ZPythonRuntime : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    ZScriptRuntimeRouter *m_router = nullptr;
    ZWorkerPythonRuntime *rt() const { return m_router->interactive(); }

    ZScriptSpec script(const QByteArray &name, const QByteArray &source)
    {
        const QString path = m_dir.filePath(QString::fromUtf8(name));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return ZScriptSpec();
        f.write(source);
        f.close();
        return ZScriptSpec::fromFile(path, name);
    }
    QString eval(const QString &line)
    {
        QString out;
        rt()->push(line, &out);
        return out.trimmed();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        m_router = new ZScriptRuntimeRouter(ZPythonEnvironment::bundled(), this);
        QString error;
        QVERIFY2(rt()->start(&error), qPrintable(error));
    }

    void cleanupTestCase()
    {
        ZWorkerPythonRuntime::shutdownInterpreter();
        QString out;
        rt()->push(QStringLiteral("1"), &out);
        QVERIFY(out.contains(QLatin1String("shut down")));
    }

    void interpreterIsDebians()
    {
        QCOMPARE(rt()->pythonVersion().section(QLatin1Char('.'), 0, 1), QStringLiteral("3.11"));
        QCOMPARE(eval(QStringLiteral("import sys; print(sys.prefix, sys.flags.isolated)")), QStringLiteral("/usr 1"));
        // Extension modules need libpython's symbols, which a plug-in loaded
        // with local symbols would hide.
        QCOMPARE(eval(QStringLiteral("import math, _json, _ctypes, _socket, zlib; print(math.isqrt(1234321))")),
                 QStringLiteral("1111"));
    }

    void consoleContinuesBlocks()
    {
        QString out;
        QVERIFY(rt()->push(QStringLiteral("def twice(x):"), &out));
        QVERIFY(rt()->push(QStringLiteral("    return 2 * x"), &out));
        QVERIFY(!rt()->push(QString(), &out));
        QCOMPARE(eval(QStringLiteral("twice(21)")), QStringLiteral("42"));
        QVERIFY(eval(QStringLiteral("1/0")).contains(QLatin1String("ZeroDivisionError")));
        QCOMPARE(eval(QStringLiteral("twice('a')")), QStringLiteral("'aa'")); // the session survives the error
    }

    void replWidgetShowsTheSession()
    {
        ZPythonReplWidget repl(rt(), nullptr);
        QVERIFY(repl.transcript().startsWith(QLatin1String("Python 3.11")));
        repl.enterLine(QStringLiteral("for i in range(3):"));
        QCOMPARE(repl.prompt(), QStringLiteral("..."));
        repl.enterLine(QStringLiteral("    print('n', i)"));
        repl.enterLine(QString());
        QCOMPARE(repl.prompt(), QStringLiteral(">>>"));
        QVERIFY2(repl.transcript().endsWith(QLatin1String("... \nn 0\nn 1\nn 2")), qPrintable(repl.transcript()));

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
        QImage original(37, 11, QImage::Format(format)); // odd width: rows are padded
        for (int y = 0; y < original.height(); ++y)
            for (int x = 0; x < original.width(); ++x)
                original.setPixelColor(x, y, QColor(x * 6, y * 20, 100, 255));
        const QImage before = original.copy();
        QImage image = original; // shared: the original must not change
        const ZScriptResult r = m_router->runFilter(spec, image);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(original, before);
        for (const QPoint p : {QPoint(0, 0), QPoint(36, 10), QPoint(5, 7)}) {
            const QColor in = original.pixelColor(p), out = image.pixelColor(p);
            if (format == QImage::Format_Grayscale8)
                QCOMPARE(qGray(out.rgb()), 255 - qGray(in.rgb()));
            else
                QCOMPARE(out.rgb() & 0xffffff, ~in.rgb() & 0xffffff);
        }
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
        QTest::newRow("runaway loop") << QByteArray("def process(img):\n    while True:\n        pass\n")
                                      << QStringLiteral("was stopped");
    }
    void failuresAreReported()
    {
        QFETCH(QByteArray, source);
        QFETCH(QString, expected);
        const ZScriptSpec spec = script("fail_" + QByteArray(QTest::currentDataTag()).replace(' ', '_') + ".py", source);
        rt()->setTimeoutMs(1500);
        QImage image(8, 8, QImage::Format_Grayscale8);
        image.fill(7);
        const ZScriptResult r = m_router->runFilter(spec, image);
        rt()->setTimeoutMs(-1);
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(expected), qPrintable(r.error));
        QCOMPARE(image.size(), QSize(8, 8));
        // The interpreter goes on working after every failure.
        QCOMPARE(eval(QStringLiteral("6 * 7")), QStringLiteral("42"));
    }

    void outputIsBounded()
    {
        const ZScriptResult r = rt()->execute(QStringLiteral("for i in range(200000):\n    print('line', i)\n"));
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
                "    return {'mean': total / (img.width * img.height), 'size': [img.width, img.height]}\n");
        QCOMPARE(spec.kind, ZScriptSpec::AnalysisNode);
        QCOMPARE(spec.name, QStringLiteral("Mean grey"));
        QImage image(4, 2, QImage::Format_Grayscale8);
        image.fill(10);
        image.scanLine(0)[0] = 90;
        const ZScriptResult r = m_router->runAnalysis(spec, image);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.values.value(QStringLiteral("mean")).toDouble(), 20.0);
        QCOMPARE(r.values.value(QStringLiteral("size")).toList().size(), 2);
    }

    void viewsKeptByScriptsStayValid()
    {
        // A script that keeps the pixels past its run must not reach freed memory.
        const ZScriptSpec keep = script("keep.py", "import builtins\n"
                "def process(img):\n    builtins.__dict__.setdefault('zs_kept', []).append(img.array())\n");
        {
            QImage image(64, 64, QImage::Format_Grayscale8);
            image.fill(1);
            QVERIFY(m_router->runFilter(keep, image).ok);
        }
        QImage other(64, 64, QImage::Format_Grayscale8);
        other.fill(200);
        QVERIFY(m_router->runFilter(keep, other).ok);
        QCOMPARE(eval(QStringLiteral("print(sum(int(a.sum()) for a in zs_kept))")),
                 QString::number(64 * 64 * 1 + 64 * 64 * 200));
    }
};

QTEST_MAIN(tst_ZPythonRuntime)
#include "tst_zpython_runtime.moc"
