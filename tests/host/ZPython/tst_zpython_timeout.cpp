#include <ZAbstractAppConfig.h>
#include <ZWorkerPythonRuntime.h>

#include <QtTest/QtTest>

// The time-out of a run comes from "python/default_timeout_sec". Values the
// milliseconds cannot hold must not turn into "no time-out".
class tst_ZPythonTimeout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void timeoutFollowsTheSetting_data()
    {
        QTest::addColumn<QVariant>("setting");
        QTest::addColumn<int>("expectedMs");
        QTest::newRow("not set") << QVariant() << 30000;
        QTest::newRow("one second") << QVariant(1) << 1000;
        QTest::newRow("default") << QVariant(30) << 30000;
        QTest::newRow("an hour") << QVariant(3600) << 3600000;
        QTest::newRow("zero keeps the default") << QVariant(0) << 30000;
        QTest::newRow("negative keeps the default") << QVariant(-5) << 30000;
        QTest::newRow("most negative") << QVariant(std::numeric_limits<int>::min()) << 30000;
        QTest::newRow("largest that fits") << QVariant(2147483) << 2147483000;
        QTest::newRow("one more is clamped") << QVariant(2147484) << 2147483000;
        QTest::newRow("largest int") << QVariant(std::numeric_limits<int>::max()) << 2147483000;
        QTest::newRow("beyond int, as text") << QVariant(QStringLiteral("99999999999")) << 2147483000;
        QTest::newRow("text") << QVariant(QStringLiteral("120")) << 120000;
        QTest::newRow("not a number") << QVariant(QStringLiteral("soon")) << 30000;
    }
    void timeoutFollowsTheSetting()
    {
        QFETCH(QVariant, setting);
        QFETCH(int, expectedMs);
        ZAbstractAppConfig config;
        if (setting.isValid())
            QVERIFY(ZAbstractAppConfig::setSetting(QStringLiteral("python/default_timeout_sec"), setting));
        ZWorkerPythonRuntime runtime(ZPythonEnvironment::bundled());
        QCOMPARE(runtime.timeoutMs(), expectedMs);
    }

    void anExplicitTimeoutWins()
    {
        ZAbstractAppConfig config;
        QVERIFY(ZAbstractAppConfig::setSetting(QStringLiteral("python/default_timeout_sec"), 2147484));
        ZWorkerPythonRuntime runtime(ZPythonEnvironment::bundled());
        runtime.setTimeoutMs(1500);
        QCOMPARE(runtime.timeoutMs(), 1500);
        runtime.setTimeoutMs(-1);
        QCOMPARE(runtime.timeoutMs(), 2147483000);
    }
};

QTEST_MAIN(tst_ZPythonTimeout)
#include "tst_zpython_timeout.moc"
