// The camera device: features saved and restored through the tree serialiser,
// one-shot automatic exposure, the configuration events of open and close,
// and construction and destruction in the states a camera can be in.
#include "PylonTestSupport.h"

#include <ZPDevice.h>

#include <ZDeviceProperty.h>
#include <ZJsonTreeReader.h>
#include <ZJsonTreeWriter.h>

#include <QtTest/QtTest>

#include <memory>

using namespace zptest;

namespace {

double floatNode(ZPDevice *d, const char *name)
{
    return GenApi::CFloatPtr(d->GetNodeMap().GetNode(name))->GetValue();
}

QByteArray save(ZPDevice *d, bool *ok = nullptr)
{
    ZJsonTreeWriter writer;
    const bool saved = d->writeStreamThis(&writer, QStringLiteral("camera"));
    if (ok)
        *ok = saved;
    return writer.toJson();
}

bool restore(ZPDevice *d, const QByteArray &json)
{
    ZJsonTreeReader reader(json);
    if (!reader.nextChild())
        return false;
    return d->readStreamThis(&reader);
}

QByteArray elementWithChild(const QString &childName, const QByteArray &value)
{
    ZJsonTreeWriter writer;
    writer.beginElement(QStringLiteral("camera"));
    writer.setKey(QStringLiteral("name"), QStringLiteral("camera"));
    writer.beginElement(childName);
    writer.setKey(QStringLiteral("name"), childName);
    writer.serializeValue(value);
    writer.endElement();
    writer.endElement();
    return writer.toJson();
}

} // namespace

class TestDevice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { m_session = std::make_unique<EmuSession>(); }
    void cleanup() { m_session.reset(); }
    void featuresSavedAndRestored();
    void storedFeaturesThatFail_data();
    void storedFeaturesThatFail();
    void autoExposureConverges();
    void autoExposureGivesUpAfterTwentySeconds();
    void autoExposureWithoutItemsChangesNothing();
    void openAndCloseEventsInOrder();
    void openedWithHeartbeatAndBuffers();
    void cameraWithoutHeartbeatStaysClosed();
    void destroyedWhileStreaming();

private:
    std::unique_ptr<EmuSession> m_session;
};

void TestDevice::featuresSavedAndRestored()
{
    PylonEmu::addCamera(camera("D1"));
    std::unique_ptr<ZPDevice> d(makeDevice("D1"));
    GenApi::CFloatPtr(d->GetNodeMap().GetNode("Gamma"))->SetValue(2.0);
    GenApi::CStringPtr(d->GetNodeMap().GetNode("DeviceUserID"))->SetValue("left scope");
    GenApi::CIntegerPtr(d->GetNodeMap().GetNode("Width"))->SetValue(48);

    bool ok = false;
    const QByteArray json = save(d.get(), &ok);
    QVERIFY(ok);
    // One child "zpfeatdata" whose value is the Base64 of pylon's own text.
    ZJsonTreeReader reader(json);
    QVERIFY(reader.nextChild());
    QCOMPARE(reader.key("name"), QStringLiteral("camera"));
    QVERIFY(reader.enterElement());
    QVERIFY(reader.nextChild());
    QCOMPARE(reader.tag(), QStringLiteral("zpfeatdata"));
    QCOMPARE(reader.key("name"), QStringLiteral("zpfeatdata"));
    QByteArray stored;
    QVERIFY(reader.deserializeValue(stored));
    Pylon::String_t text;
    Pylon::CFeaturePersistence::SaveToString(text, &d->GetNodeMap());
    QCOMPARE(QByteArray::fromBase64(stored), QByteArray(text.c_str()));
    QVERIFY(stored == QByteArray(text.c_str()).toBase64());

    GenApi::CFloatPtr(d->GetNodeMap().GetNode("Gamma"))->SetValue(0.5);
    GenApi::CStringPtr(d->GetNodeMap().GetNode("DeviceUserID"))->SetValue("other");
    GenApi::CIntegerPtr(d->GetNodeMap().GetNode("Width"))->SetValue(64);
    QVERIFY(restore(d.get(), json));
    QCOMPARE(floatNode(d.get(), "Gamma"), 2.0);
    QCOMPARE(GenApi::CStringPtr(d->GetNodeMap().GetNode("DeviceUserID"))->GetValue(), GenICam::gcstring("left scope"));
    QCOMPARE(GenApi::CIntegerPtr(d->GetNodeMap().GetNode("Width"))->GetValue(), 48);
}

void TestDevice::storedFeaturesThatFail_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<QString>("logged");
    QTest::newRow("no feature child") << elementWithChild("other", "x") << true << QString();
    QTest::newRow("text pylon rejects") << elementWithChild("zpfeatdata", QByteArray("not features").toBase64())
                                        << false << QStringLiteral("Unknown generic exception:");
    QTest::newRow("unknown feature")
        << elementWithChild("zpfeatdata", QByteArray("# pylon-emu feature set 1\nNoSuchFeature\t1\nGamma\t3\n").toBase64())
        << false << QStringLiteral("Unknown feature NoSuchFeature");
}

void TestDevice::storedFeaturesThatFail()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, expected);
    QFETCH(QString, logged);
    PylonEmu::addCamera(camera("D2"));
    std::unique_ptr<ZPDevice> d(makeDevice("D2"));
    LogCapture log;
    // A restore that the camera refuses reports failure (and is logged).
    QCOMPARE(restore(d.get(), json), expected);
    if (!logged.isEmpty())
        QVERIFY2(log.contains(logged), qPrintable(log.lines().join('\n')));
}

void TestDevice::autoExposureConverges()
{
    Watchdog dog(60, "autoExposureConverges");
    PylonEmu::CameraDescription c = camera("D3");
    c.autoExposureMs = 200;
    c.autoExposureTarget = 5000.0;
    PylonEmu::addCamera(c);
    std::unique_ptr<ZPDevice> d(makeDevice("D3"));
    LogCapture log;
    d->autoExposure(0.0, 1e9);
    // The limits are clamped to their own ranges.
    QCOMPARE(floatNode(d.get(), "AutoExposureTimeAbsLowerLimit"), 20.0);
    QCOMPARE(floatNode(d.get(), "AutoExposureTimeAbsUpperLimit"), 1000000.0);
    QCOMPARE(GenApi::CEnumerationPtr(d->GetNodeMap().GetNode("ExposureAuto"))->GetIntValue(), 0);
    QCOMPARE(floatNode(d.get(), "ExposureTimeAbs"), 5000.0);
    QVERIFY(log.contains("Spin wait:"));
    QVERIFY(log.contains("Auto exposure ok"));
    // The framework's copy followed the camera.
    QCOMPARE(d->getProperty("ExposureTimeAbs")->valueInner().toDouble(), 5000.0);

    // Limits inside the ranges are taken as given.
    d->autoExposure(300.0, 4000.0);
    QCOMPARE(floatNode(d.get(), "AutoExposureTimeAbsLowerLimit"), 300.0);
    QCOMPARE(floatNode(d.get(), "AutoExposureTimeAbsUpperLimit"), 4000.0);
    QCOMPARE(floatNode(d.get(), "ExposureTimeAbs"), 4000.0);
}

void TestDevice::autoExposureGivesUpAfterTwentySeconds()
{
    Watchdog dog(90, "autoExposureGivesUpAfterTwentySeconds");
    PylonEmu::CameraDescription c = camera("D4");
    c.autoExposureNeverOff = true;
    PylonEmu::addCamera(c);
    std::unique_ptr<ZPDevice> d(makeDevice("D4"));
    LogCapture log;
    QElapsedTimer timer;
    timer.start();
    d->autoExposure(100.0, 200000.0);
    QVERIFY(timer.elapsed() >= 19999);
    QVERIFY(log.contains("Auto exposure ok"));
    QCOMPARE(GenApi::CEnumerationPtr(d->GetNodeMap().GetNode("ExposureAuto"))->GetIntValue(), 1);
}

void TestDevice::autoExposureWithoutItemsChangesNothing()
{
    Watchdog dog(30, "autoExposureWithoutItemsChangesNothing");
    PylonEmu::CameraDescription c = camera("D5");
    PylonEmu::NodeDescription mode;
    mode.kind = PylonEmu::NodeDescription::Enumeration;
    mode.name = "ExposureAuto";
    mode.entries = {{"Off", 0, true}, {"Continuous", 2, true}};
    c.extraNodes.push_back(mode);
    PylonEmu::addCamera(c);
    std::unique_ptr<ZPDevice> d(makeDevice("D5"));
    d->autoExposure(300.0, 4000.0);
    QCOMPARE(floatNode(d.get(), "AutoExposureTimeAbsLowerLimit"), 100.0);
    QCOMPARE(floatNode(d.get(), "AutoExposureTimeAbsUpperLimit"), 100000.0);
    QCOMPARE(GenApi::CEnumerationPtr(d->GetNodeMap().GetNode("ExposureAuto"))->GetIntValue(), 0);
}

void TestDevice::openAndCloseEventsInOrder()
{
    PylonEmu::addCamera(camera("D6"));
    LogCapture log;
    std::unique_ptr<ZPDevice> d(makeDevice("D6"));
    QVERIFY(d->IsOpen());
    d.reset();
    const QString name = QStringLiteral("BaslerUsb#emu-D6#D6");
    int at = 0;
    for (const char *text : {"OnConfigurationRegistred:", "OnOpen:", "OnOpened:", "OnClose:", "OnClosed:",
                             "OnDetach:", "OnDestroy:", "OnConfigurationDeregistred:"}) {
        at = log.indexOf(QString::fromLatin1(text) + ' ' + name, at);
        QVERIFY2(at >= 0, text);
    }
}

void TestDevice::openedWithHeartbeatAndBuffers()
{
    PylonEmu::addCamera(camera("D9"));
    std::unique_ptr<ZPDevice> d(makeDevice("D9"));
    QVERIFY(d->IsOpen());
    QCOMPARE(GenApi::CIntegerPtr(d->GetTLNodeMap().GetNode("HeartbeatTimeout"))->GetValue(), 3000);
    QCOMPARE(d->MaxNumBuffer.GetValue(), 50);
}

void TestDevice::cameraWithoutHeartbeatStaysClosed()
{
    PylonEmu::CameraDescription c = camera("D7");
    c.heartbeat = false;
    PylonEmu::addCamera(c);
    LogCapture log;
    std::unique_ptr<ZPDevice> d(makeDevice("D7"));
    QVERIFY(!d->IsOpen());
    QVERIFY(!log.contains("OnOpen:"));
    QVERIFY(!log.contains("Exception"));
}

void TestDevice::destroyedWhileStreaming()
{
    Watchdog dog(60, "destroyedWhileStreaming");
    PylonEmu::CameraDescription c = camera("D8");
    c.fps = 500;
    PylonEmu::addCamera(c);
    for (int i = 0; i < 20; ++i) {
        std::unique_ptr<ZPDevice> d(makeDevice("D8"));
        QVERIFY(d);
        QVERIFY(d->startStream());
        d->properties();
        QTest::qWait(5);
    }
    // Each destroyed device closed its camera, so it can be opened again.
    Pylon::DeviceInfoList_t list;
    Pylon::CTlFactory::GetInstance().EnumerateDevices(list);
    QCOMPARE(list.size(), size_t(1));
    QVERIFY(Pylon::CTlFactory::GetInstance().IsDeviceAccessible(list.front()));
    QCOMPARE(PylonEmu::counters().liveDevices, 0);
}

QTEST_GUILESS_MAIN(TestDevice)
#include "tst_device.moc"
