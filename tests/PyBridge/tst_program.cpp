// The program itself, unwatched, with its Python console and a script filter
// driven from an input script: "console <line>" prints Python's answer and
// "filter <title>" adds a script filter that runs in the background.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

class tst_PyBridgeProgram : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Runs the program on the sample image with the input script; its
    // standard output, or an empty string (and a failure) when it failed.
    QString run(const QString &script)
    {
        const QString file = m_dir.filePath(QStringLiteral("input.txt"));
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly))
            return QString();
        f.write(script.toUtf8());
        f.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString home = m_dir.filePath(QStringLiteral("home"));
        QDir().mkpath(home);
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(ZS_PROGRAM), {QStringLiteral("--input-script=") + file,
                                                   QStringLiteral(ZS_SAMPLE_IMAGE)});
        if (!program.waitForStarted(30000) || !program.waitForFinished(300000))
            return QString();
        m_errors = QString::fromUtf8(program.readAllStandardError());
        if (program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0)
            return QString();
        return QString::fromUtf8(program.readAllStandardOutput());
    }
    QString m_errors;

private Q_SLOTS:
    void consoleAndFilterFromAnInputScript()
    {
        QVERIFY(m_dir.isValid());
        // The console answers, line by line, once Python has answered.
        QString out = run(QStringLiteral("console print(6 * 7); print('two')\n"
                                         "console import sys; print(sys.path[-1])\n"
                                         "quit\n"));
        QVERIFY2(!out.isEmpty(), qPrintable(m_errors.right(3000)));
        QVERIFY2(out.contains(QLatin1String("console: 42\nconsole: two\n")), qPrintable(out));
        const int at = out.indexOf(QLatin1String("console: /"));
        QVERIFY(at >= 0);
        const QString scripts = out.mid(at + 9).section(QLatin1Char('\n'), 0, 0);
        QVERIFY2(scripts.startsWith(m_dir.path()) && scripts.endsWith(QLatin1String("/python/scripts")),
                 qPrintable(scripts));

        // A filter that says it ran, and where, and the console waits for it.
        const QString marker = m_dir.filePath(QStringLiteral("ran.txt"));
        QFile script(scripts + QStringLiteral("/marker.py"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("# zs.kind: filter\n# zs.name: Marker\n"
                                    "import os\n"
                                    "def process(img):\n"
                                    "    open(%1, 'w').write('%d x %d in %d' % (img.width, img.height, os.getpid()))\n")
                             .arg(QLatin1Char('\'') + marker + QLatin1Char('\''))
                             .toUtf8());
        script.close();
        out = run(QStringLiteral("filter Marker\n"
                                 "console import os, time; [time.sleep(0.02) for _ in iter(lambda: not os.path.exists(%1) or not open(%1).read(), False)]; print(open(%1).read())\n"
                                 "console import os; print(os.getpid())\n"
                                 "quit\n").arg(QLatin1Char('\'') + marker + QLatin1Char('\'')));
        QVERIFY2(!out.isEmpty(), qPrintable(m_errors.right(3000)));
        const QStringList lines = out.split(QLatin1Char('\n'));
        const QString ran = lines.filter(QLatin1String(" x ")).value(0);
        QVERIFY2(ran.startsWith(QLatin1String("console: ")), qPrintable(out));
        // The filter ran on the sample image, in a worker of its own.
        QVERIFY(ran.contains(QRegularExpression(QStringLiteral("^console: \\d+ x \\d+ in \\d+$"))));
        const QString consolePid = lines.filter(QRegularExpression(QStringLiteral("^console: \\d+$"))).value(0);
        QVERIFY(!consolePid.isEmpty());
        QVERIFY(ran.section(QLatin1Char(' '), -1) != consolePid.section(QLatin1Char(' '), -1));

        // A title that no filter has is an error of the input script.
        QVERIFY(run(QStringLiteral("filter No such filter\nquit\n")).isEmpty());
        QVERIFY2(m_errors.contains(QLatin1String("cannot do \"filter No such filter\"")), qPrintable(m_errors.right(2000)));
    }
};

QTEST_GUILESS_MAIN(tst_PyBridgeProgram)
#include "tst_program.moc"
