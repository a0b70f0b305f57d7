// The program's log file: every message goes to the file, only warnings and
// worse on to the handler before; a full file is moved aside.

#include <ZLog.h>
#include <ZLogFile.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

namespace {

QStringList passedOn;

void before(QtMsgType, const QMessageLogContext &, const QString &message)
{
    passedOn.append(message);
}

QString read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class tst_ZLogFile : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        passedOn.clear();
        m_previous = qInstallMessageHandler(&before);
    }
    void cleanup()
    {
        ZLogFile::uninstall();
        qInstallMessageHandler(m_previous);
    }

    void everyMessageToTheFileWarningsOn()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("logs/ZS.log"));
        QVERIFY(ZLogFile::install(path));
        QCOMPARE(ZLogFile::filePath(), path);
        qDebug("a debug line");
        qInfo("an info line");
        ZLog::logStream("main", Q_FUNC_INFO, "src/App/main", 1) << "a stream line";
        qWarning("a warning line");
        qCritical("a critical line");
        QCOMPARE(passedOn, (QStringList{QStringLiteral("a warning line"), QStringLiteral("a critical line")}));
        const QString text = read(path);
        for (const char *line : {"a debug line", "an info line", "a stream line", "a warning line", "a critical line"})
            QVERIFY2(text.contains(QLatin1String(line)), line);
        QVERIFY(text.contains(QStringLiteral(" info main: ")));
        QVERIFY(text.contains(QStringLiteral(" warning: a warning line\n")));

        // Back to the handler before: nothing more in the file.
        ZLogFile::uninstall();
        QVERIFY(ZLogFile::filePath().isEmpty());
        qInfo("after the end");
        QCOMPARE(passedOn.last(), QStringLiteral("after the end"));
        QVERIFY(!read(path).contains(QStringLiteral("after the end")));
    }

    void fullFileMovesAside()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ZS.log"));
        QVERIFY(ZLogFile::install(path, 1000));
        for (int i = 0; i < 100; ++i)
            qInfo("line %d of the log, long enough to fill it", i);
        QVERIFY(QFile::exists(path + QStringLiteral(".1")));
        QVERIFY(!QFile::exists(path + QStringLiteral(".2")));
        // Neither copy grows much past the limit, and the newest line is in
        // the file being written.
        QVERIFY(QFile(path).size() < 1100);
        QVERIFY(QFile(path + QStringLiteral(".1")).size() < 1100);
        QVERIFY(read(path).contains(QStringLiteral("line 99 of")));
        QVERIFY(!read(path).contains(QStringLiteral("line 0 of")));
    }

    void unwritableFileInstallsNothing()
    {
        QTemporaryDir dir;
        // A folder where the file should be.
        const QString path = dir.filePath(QStringLiteral("ZS.log"));
        QVERIFY(QDir().mkpath(path));
        QVERIFY(!ZLogFile::install(path));
        QVERIFY(ZLogFile::filePath().isEmpty());
        qInfo("still passed on");
        QCOMPARE(passedOn, QStringList{QStringLiteral("still passed on")});
    }

private:
    QtMessageHandler m_previous = nullptr;
};

QTEST_GUILESS_MAIN(tst_ZLogFile)
#include "tst_zlog_file.moc"
