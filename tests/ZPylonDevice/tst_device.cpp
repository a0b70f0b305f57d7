// The camera device: features saved and restored through the tree serialiser,
// one-shot automatic exposure against the picture, the coupled exposure
// nodes, the configuration events of open and close,
// and construction and destruction in the states a camera can be in.
#include "PylonTestSupport.h"

#include <ZPDevice.h>

#include <ZDeviceProperty.h>
#include <ZJsonTreeReader.h>
#include <ZJsonTreeWriter.h>

#include <QtTest/QtTest>

#include <cmath>
#include <memory>

using namespace zptest;

namespace {

double floatNode(ZPDevice *d, const char *name)
{
    return GenApi::CFloatPtr(d->GetNodeMap().GetNode(name))->GetValue();
}

// The JSON text is returned even when writing fails, so a caller that cares about the outcome must
// pass ok.
QByteArray save(ZPDevice *d, bool *ok = nullptr)
{
    ZJsonTreeWriter writer;
    const bool saved = d->writeStreamThis(&writer, QStringLiteral("camera"));
    if (ok)
        *ok = saved;
    return writer.toJson();
}

// The reader starts in front of the root element and has to be moved onto it before the device
// reads. A document without an element gives false here, and the device is not touched.
bool restore(ZPDevice *d, const QByteArray &json)
{
    ZJsonTreeReader reader(json);
    if (!reader.nextChild())
        return false;
    return d->readStreamThis(&reader);
}

// Builds the same shape that a saved device has, a "camera" element with one named child, but with
// free choice of the child's name and content. The value is written as given, so callers encode
// feature text in Base64 themselves.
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

// Every test, and every data row of a test, runs in an emulator session of its own, so each adds
// the cameras it needs. The devices are locals of the tests and are therefore destroyed before
// cleanup ends the session.
class TestDevice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { m_session = std::make_unique<EmuSession>(); }
    void cleanup() { m_session.reset(); }
    void featuresSavedAndRestored();
    void storedFeaturesThatFail_data();
    void storedFeaturesThatFail();
    void autoExposureConverges_data();
    void autoExposureConverges();
    void exposureRawAndAbsStayCoupled();
    void autoExposureGivesUpAfterTwentySeconds();
    void autoExposureWithoutItemsChangesNothing();
    void openAndCloseEventsInOrder();
    void openedWithHeartbeatAndBuffers();
    void cameraWithoutHeartbeatIsOpened();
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
    // The reference text is taken before any feature is changed again, so it describes the same
    // state as the saved data.
    Pylon::String_t text;
    Pylon::CFeaturePersistence::SaveToString(text, &d->GetNodeMap());
    QCOMPARE(QByteArray::fromBase64(stored), QByteArray(text.c_str()));
    // Decoding alone would not prove the stored form, since fromBase64 skips characters that do
    // not belong to the alphabet. Encoding the text and comparing the bytes does.
    QVERIFY(stored == QByteArray(text.c_str()).toBase64());

    // All three features get other values first; otherwise the checks after the restore would pass
    // even if it wrote nothing.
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
    // A missing feature child is no error: the restore succeeds. An empty third column means that
    // no log text is looked for.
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
    // The capture starts after the device is made, so the searched text can only come from the
    // restore or later.
    LogCapture log;
    // A restore that the camera refuses reports failure (and is logged).
    QCOMPARE(restore(d.get(), json), expected);
    if (!logged.isEmpty())
        QVERIFY2(log.contains(logged), qPrintable(log.lines().join('\n')));
}

namespace {
// Mean brightness (0 ... 1) of the camera's raw BayerBG8 picture at an
// exposure, below the rows that carry the frame number: what a viewer of the
// frames would see, computed apart from the camera's own metering.
double pictureBrightness(const PylonEmu::CameraDescription &c, double exposureUs, double gainDb)
{
    // One byte per pixel at full sensor size, always for frame number 1, so that two calls differ
    // only by exposure and gain and not by the moving scene.
    const std::vector<std::uint8_t> raw =
        PylonEmu::makeFrame(c, Pylon::PixelType_BayerBG8, c.sensorWidth, c.sensorHeight, 1, exposureUs, gainDb);
    double sum = 0;
    int n = 0;
    // Counting starts at row 32, so the sensor must be higher than that or the mean would divide
    // by zero. A picture with every sample at 255 gives 1.0.
    for (std::uint32_t y = 32; y < c.sensorHeight; ++y)
        for (std::uint32_t x = 0; x < c.sensorWidth; ++x, ++n)
            sum += raw[y * c.sensorWidth + x];
    return sum / n / 255.0;
}
} // namespace

void TestDevice::autoExposureConverges_data()
{
    QTest::addColumn<double>("target");
    QTest::addColumn<double>("gainDb");
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    QTest::addColumn<bool>("pinned"); // the target lies beyond the upper limit
    // The limits 0 and 1e9 lie outside what the nodes accept and are expected to end at 20 and
    // 1000000, which leaves the search practically free.
    QTest::newRow("mid grey") << 0.5 << 0.0 << 0.0 << 1e9 << false;
    QTest::newRow("dark") << 0.2 << 0.0 << 0.0 << 1e9 << false;
    // Twice the gain, half the exposure for the same picture.
    QTest::newRow("gain 6 dB") << 0.5 << 6.0206 << 0.0 << 1e9 << false;
    QTest::newRow("bright, clipped") << 0.9 << 0.0 << 0.0 << 1e9 << false;
    QTest::newRow("upper limit") << 0.8 << 0.0 << 300.0 << 1100.0 << true;
}

void TestDevice::autoExposureConverges()
{
    QFETCH(double, target);
    QFETCH(double, gainDb);
    QFETCH(double, lower);
    QFETCH(double, upper);
    QFETCH(bool, pinned);
    Watchdog dog(60, "autoExposureConverges");
    PylonEmu::CameraDescription c = camera("D3");
    c.autoExposureTarget = target;
    PylonEmu::addCamera(c);
    std::unique_ptr<ZPDevice> d(makeDevice("D3"));
    // The gain is set before the one-shot run because it decides which exposure reaches the
    // target: 6.0206 dB is a factor of 10^(6.0206 / 20), about 2.
    GenApi::CFloatPtr(d->GetNodeMap().GetNode("GainAbs"))->SetValue(gainDb);
    LogCapture log;
    d->autoExposure(lower, upper);
    // Value 0 is Off: the one-shot mode has ended by itself when the call returns.
    QCOMPARE(GenApi::CEnumerationPtr(d->GetNodeMap().GetNode("ExposureAuto"))->GetIntValue(), 0);
    QVERIFY(log.contains("Spin wait:"));
    QVERIFY(log.contains("Auto exposure ok"));
    // The limits are clamped to their own ranges.
    const double low = std::max(lower, 20.0), high = std::min(upper, 1000000.0);
    QCOMPARE(floatNode(d.get(), "AutoExposureTimeAbsLowerLimit"), low);
    QCOMPARE(floatNode(d.get(), "AutoExposureTimeAbsUpperLimit"), high);

    const double exposure = floatNode(d.get(), "ExposureTimeAbs");
    QVERIFY(exposure >= low && exposure <= high);
    // The picture, not a stored exposure, is what converged.
    const double brightness = pictureBrightness(c, exposure, gainDb);
    if (pinned) {
        // With the target out of reach the exposure must stop exactly at the upper limit of 1100,
        // and the picture must still be darker than asked for. This shows that the limit ended the
        // search and not the target.
        QCOMPARE(exposure, high);
        QVERIFY2(brightness < target, qPrintable(QString::number(brightness)));
    } else {
        // The tolerance of 0.02 is about 5 of 255 grey levels.
        QVERIFY2(std::abs(brightness - target) < 0.02, qPrintable(QStringLiteral("%1 at %2 us").arg(brightness).arg(exposure)));
    }
    // The raw exposure follows, and the framework's copy followed the camera.
    QCOMPARE(GenApi::CIntegerPtr(d->GetNodeMap().GetNode("ExposureTimeRaw"))->GetValue(), qint64(std::llround(exposure)));
    // This value comes from the device's property and not from the node, so it is right only if
    // the property was refreshed after the camera changed its exposure.
    QCOMPARE(d->getProperty("ExposureTimeAbs")->valueInner().toDouble(), exposure);
}

void TestDevice::exposureRawAndAbsStayCoupled()
{
    PylonEmu::addCamera(camera("D10"));
    std::unique_ptr<ZPDevice> d(makeDevice("D10"));
    GenApi::INodeMap &map = d->GetNodeMap();
    GenApi::CFloatPtr(map.GetNode("ExposureTimeAbs"))->SetValue(2500.0);
    // One raw unit equals one microsecond here, so 2500.0 reads back as 2500. The second step
    // writes the raw node instead, to test the coupling in the other direction.
    QCOMPARE(GenApi::CIntegerPtr(map.GetNode("ExposureTimeRaw"))->GetValue(), 2500);
    GenApi::CIntegerPtr(map.GetNode("ExposureTimeRaw"))->SetValue(700);
    QCOMPARE(floatNode(d.get(), "ExposureTimeAbs"), 700.0);
    // A brighter picture for a longer exposure, in proportion until it clips.
    const PylonEmu::CameraDescription c = camera("D10");
    const double at700 = pictureBrightness(c, 700, 0), at1400 = pictureBrightness(c, 1400, 0);
    // Doubling the time doubles the mean only while no sample clips, so both exposures are short.
    // The third one, 100000, is long enough to drive nearly all samples to the top.
    QVERIFY(std::abs(at1400 - 2 * at700) < 0.01);
    QVERIFY(pictureBrightness(c, 100000, 0) > 0.99);
}

void TestDevice::autoExposureGivesUpAfterTwentySeconds()
{
    Watchdog dog(90, "autoExposureGivesUpAfterTwentySeconds");
    PylonEmu::CameraDescription c = camera("D4");
    // The camera never leaves the one-shot mode, so autoExposure has to run into its own time
    // limit. The watchdog's 90 seconds leave ample room above that.
    c.autoExposureNeverOff = true;
    PylonEmu::addCamera(c);
    std::unique_ptr<ZPDevice> d(makeDevice("D4"));
    LogCapture log;
    QElapsedTimer timer;
    timer.start();
    d->autoExposure(100.0, 200000.0);
    // The bound is one millisecond below twenty seconds because elapsed() gives whole milliseconds
    // and a wait may end just short of the round number.
    QVERIFY(timer.elapsed() >= 19999);
    QVERIFY(log.contains("Auto exposure ok"));
    // The mode still reads 1, where a run that converged ends at 0; this tells a wait that timed
    // out from one that finished.
    QCOMPARE(GenApi::CEnumerationPtr(d->GetNodeMap().GetNode("ExposureAuto"))->GetIntValue(), 1);
}

void TestDevice::autoExposureWithoutItemsChangesNothing()
{
    Watchdog dog(30, "autoExposureWithoutItemsChangesNothing");
    PylonEmu::CameraDescription c = camera("D5");
    PylonEmu::NodeDescription mode;
    mode.kind = PylonEmu::NodeDescription::Enumeration;
    mode.name = "ExposureAuto";
    // The enumeration offers Off and Continuous but no one-shot entry. autoExposure must then
    // leave all alone: the limits keep 100 and 100000 instead of taking the 300 and 4000 passed
    // in, and the mode stays 0.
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
    // Registration and opening are logged while makeDevice runs, so the capture must exist before
    // it. The device is then destroyed before the log is searched, which puts the closing events
    // into it too.
    LogCapture log;
    std::unique_ptr<ZPDevice> d(makeDevice("D6"));
    QVERIFY(d->IsOpen());
    d.reset();
    const QString name = QStringLiteral("BaslerUsb#emu-D6#D6");
    int at = 0;
    for (const char *text : {"OnConfigurationRegistred:", "OnOpen:", "OnOpened:", "OnClose:", "OnClosed:",
                             "OnDetach:", "OnDestroy:", "OnConfigurationDeregistred:"}) {
        // Each search starts at the line of the previous hit, which enforces the order. Starting
        // on that same line is harmless because the texts differ, and the colon keeps "OnOpen:"
        // from matching "OnOpened:". A miss gives -1 and ends the test before it can serve as a
        // start.
        at = log.indexOf(QString::fromLatin1(text) + ' ' + name, at);
        QVERIFY2(at >= 0, text);
    }
}

void TestDevice::openedWithHeartbeatAndBuffers()
{
    PylonEmu::addCamera(camera("D9", "BaslerGigE"));
    std::unique_ptr<ZPDevice> d(makeDevice("D9"));
    QVERIFY(d->IsOpen());
    // The heartbeat sits in the transport layer's node map, not in the camera's. Nothing in this
    // test sets either value, so both come from the way the device is made and opened.
    QCOMPARE(GenApi::CIntegerPtr(d->GetTLNodeMap().GetNode("HeartbeatTimeout"))->GetValue(), 3000);
    QCOMPARE(d->MaxNumBuffer.GetValue(), 50);
}

void TestDevice::cameraWithoutHeartbeatIsOpened()
{
    // USB cameras have no heartbeat node; they are opened all the same, and
    // so are not offered as accessible (and as a second device) again.
    PylonEmu::addCamera(camera("D7", "BaslerUsb"));
    LogCapture log;
    std::unique_ptr<ZPDevice> d(makeDevice("D7"));
    QVERIFY(!d->GetTLNodeMap().GetNode("HeartbeatTimeout"));
    QVERIFY(d->IsOpen());
    QVERIFY(log.contains("OnOpened:"));
    QVERIFY(!log.contains("Exception"));
    // The reason starts at a value other than the expected one, so the last comparison proves that
    // the query filled it in.
    Pylon::EDeviceAccessiblityInfo why = Pylon::Accessibility_Unknown;
    QVERIFY(!Pylon::CTlFactory::GetInstance().IsDeviceAccessible(d->GetDeviceInfo(), Pylon::Control, &why));
    QCOMPARE(why, Pylon::Accessibility_OpenedExclusively);
}

void TestDevice::destroyedWhileStreaming()
{
    Watchdog dog(60, "destroyedWhileStreaming");
    PylonEmu::CameraDescription c = camera("D8");
    // At 500 frames a second a frame is due every 2 ms, so frames are under way during the 5 ms
    // wait of each round.
    c.fps = 500;
    PylonEmu::addCamera(c);
    for (int i = 0; i < 20; ++i) {
        std::unique_ptr<ZPDevice> d(makeDevice("D8"));
        QVERIFY(d);
        // The stream is never stopped: the device goes out of scope at the end of the round while
        // it runs, and its destructor has to cope. Twenty rounds vary the moment at which that
        // happens.
        QVERIFY(d->startStream());
        d->properties();
        QTest::qWait(5);
    }
    // Each destroyed device closed its camera, so it can be opened again.
    Pylon::DeviceInfoList_t list;
    Pylon::CTlFactory::GetInstance().EnumerateDevices(list);
    QCOMPARE(list.size(), size_t(1));
    QVERIFY(Pylon::CTlFactory::GetInstance().IsDeviceAccessible(list.front()));
    // The emulator's own count confirms that all twenty devices are gone, beyond the camera being
    // accessible again.
    QCOMPARE(PylonEmu::counters().liveDevices, 0);
}

QTEST_GUILESS_MAIN(TestDevice)
#include "tst_device.moc"
