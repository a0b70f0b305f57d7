// Camera features as typed device properties and groups, on the emulator's
// node map, which holds a node for every mapping rule.
#include "PylonTestSupport.h"

#include <ZPDevice.h>
#include <ZPEnumProperty.h>
#include <ZPPropertyGroup.h>

#include <ZDevicePropertyDouble.h>
#include <ZDevicePropertyEnum.h>
#include <ZDevicePropertyInt.h>

#include <QtTest/QtTest>

#include <memory>

using namespace zptest;

namespace {

// Returns the first property with this exact id, or nullptr when the list has none. It searches
// the list it is given, so a test can check one particular rebuild instead of asking the device
// through getProperty.
ZDeviceProperty *find(const QList<ZDeviceProperty *> &list, const QByteArray &id)
{
    for (ZDeviceProperty *p : list)
        if (p->id() == id)
            return p;
    return nullptr;
}

// Goes straight to the camera's node map, past the property layer, so a test can compare what a
// property reports with what the camera holds. Callers wrap the result in a typed GenApi pointer,
// which comes out null when the node has another interface.
GenApi::INode *node(ZPDevice *d, const char *name)
{
    return d->GetNodeMap().GetNode(name);
}

} // namespace

// Each test function, and each data row of one, gets a new emulator session and a new device, so a
// value written by one test can't reach the next.
class TestProperties : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    // Qt Test pairs a slot with the slot of the same name plus _data, calls that one first and
    // then runs the test once per row it added. Renaming one means renaming both.
    void nodeKindsMapToPropertyTypes_data();
    void nodeKindsMapToPropertyTypes();
    void nodesLeftOut_data();
    void nodesLeftOut();
    void writeRules();
    void enumerationSkipsUnavailableEntries();
    void groupsFollowCategories();
    void sdkErrorsStayInsideTheDevice();
    void callbackRefreshesFromAnotherThread();
    void propertiesDestroyedWhileCallbacksRun();

private:
    // Declared before the device so that implicit destruction, which runs in reverse, still ends
    // the device first. cleanup() keeps the same order explicitly.
    std::unique_ptr<EmuSession> m_session;
    std::unique_ptr<ZPDevice> m_device;
};

void TestProperties::init()
{
    m_session = std::make_unique<EmuSession>();
    PylonEmu::CameraDescription desc = camera("P1");
    // An enumeration whose current value, 10, belongs to entry A, the one flagged false.
    // enumerationSkipsUnavailableEntries relies on this: it expects items for B and C alone and a
    // null id as the starting value.
    PylonEmu::NodeDescription e;
    e.kind = PylonEmu::NodeDescription::Enumeration;
    e.name = "TestEnum";
    e.entries = {{"A", 10, false}, {"B", 20, true}, {"C", 30, true}};
    e.intValue = 10;
    e.parent = "AnalogControls";
    desc.extraNodes.push_back(e);
    PylonEmu::addCamera(desc);
    m_device.reset(makeDevice("P1"));
    // A failed check in init() makes Qt Test skip the test function, so the tests can use m_device
    // without checking it.
    QVERIFY(m_device);
}

void TestProperties::cleanup()
{
    m_device.reset();
    m_session.reset();
}

// An invalid QVariant in the range column means that the row's range is not compared. The type
// column holds the numeric value of the property's type().
void TestProperties::nodeKindsMapToPropertyTypes_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<QByteArray>("className");
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("range");

    using IR = ZMinMaxRange<int>;
    using DR = ZMinMaxRange<double>;
    QTest::newRow("int") << QByteArray("Width") << QByteArray("ZPIntProperty") << 5
                         << QVariant::fromValue(IR(16, 64, 1));
    QTest::newRow("int with step") << QByteArray("OffsetX") << QByteArray("ZPIntProperty") << 5
                                   << QVariant::fromValue(IR(16, 64, 4));
    // Same class as the linear integers but type 6 instead of 5: the scale shows in the type, not
    // in the class.
    QTest::newRow("logarithmic int") << QByteArray("GainRaw") << QByteArray("ZPIntProperty") << 6
                                     << QVariant::fromValue(IR(0, 511, 1));
    QTest::newRow("ExposureTimeRaw") << QByteArray("ExposureTimeRaw") << QByteArray("ZPIntProperty") << 6
                                     << QVariant::fromValue(IR(20, 1000000, 1));
    QTest::newRow("guru int") << QByteArray("BlackLevelRaw") << QByteArray("ZPIntProperty") << 5
                              << QVariant::fromValue(IR(0, 255, 1));
    // This node has an increment of its own, 1.0, and the step is expected to be that value rather
    // than a fraction of the range.
    QTest::newRow("float with increment")
        << QByteArray("AutoExposureTimeAbsLowerLimit") << QByteArray("ZPDoubleProperty") << 7
        << QVariant::fromValue(DR(20.0, 1000000.0, 1.0));
    // Without an increment the step is a hundredth of the span: 3.99998 / 100 = 0.0399998 here, 24
    // / 100 = 0.24 for GainAbs, and 999980 / 100 = 9999.8 for ExposureTimeAbs.
    QTest::newRow("float without increment") << QByteArray("Gamma") << QByteArray("ZPDoubleProperty") << 7
                                             << QVariant::fromValue(DR(0.0, 3.99998, 3.99998 / 100.0));
    QTest::newRow("logarithmic float") << QByteArray("GainAbs") << QByteArray("ZPDoubleProperty") << 8
                                       << QVariant::fromValue(DR(0.0, 24.0, 0.24));
    QTest::newRow("ExposureTimeAbs") << QByteArray("ExposureTimeAbs") << QByteArray("ZPDoubleProperty") << 8
                                     << QVariant::fromValue(DR(20.0, 1000000.0, (1000000.0 - 20.0) / 100.0));
    QTest::newRow("bool") << QByteArray("GammaEnable") << QByteArray("ZPBooleanProperty") << 9 << QVariant();
    // Being read-only doesn't keep a node out or change its class or type; the row expects the
    // same as for the writable bool.
    QTest::newRow("read-only bool") << QByteArray("ReverseX") << QByteArray("ZPBooleanProperty") << 9
                                    << QVariant();
    QTest::newRow("enumeration") << QByteArray("PixelFormat") << QByteArray("ZPEnumProperty") << 10
                                 << QVariant();
    QTest::newRow("command") << QByteArray("AcquisitionStart") << QByteArray("ZPAction") << 11 << QVariant();
    QTest::newRow("string") << QByteArray("DeviceUserID") << QByteArray("ZPStringProperty") << 16 << QVariant();
    QTest::newRow("read-only string") << QByteArray("DeviceModelName") << QByteArray("ZPStringProperty") << 16
                                      << QVariant();
}

void TestProperties::nodeKindsMapToPropertyTypes()
{
    QFETCH(QByteArray, id);
    QFETCH(QByteArray, className);
    QFETCH(int, type);
    QFETCH(QVariant, range);
    ZDeviceProperty *p = m_device->getProperty(id);
    QVERIFY2(p, id.constData());
    // Compares the exact class name, so a property of a derived or base class would fail here even
    // if its type number matched.
    QCOMPARE(QByteArray(p->metaObject()->className()), className);
    QCOMPARE(int(p->type()), type);
    QCOMPARE(p->caption().isEmpty(), false);
    if (range.isValid()) {
        if (range.metaType() == QMetaType::fromType<ZMinMaxRange<int>>()) {
            QCOMPARE(p->rangeInner().value<ZMinMaxRange<int>>(), range.value<ZMinMaxRange<int>>());
        } else {
            // The limits are compared as doubles with QCOMPARE, which allows for rounding. The
            // step may come from a division, so it gets an explicit tolerance of 1e-6.
            const auto got = p->rangeInner().value<ZMinMaxRange<double>>();
            const auto want = range.value<ZMinMaxRange<double>>();
            QCOMPARE(got.minValue(), want.minValue());
            QCOMPARE(got.maxValue(), want.maxValue());
            QVERIFY(qAbs(got.step() - want.step()) < 1e-6);
        }
    }
}

void TestProperties::nodesLeftOut_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::newRow("write-only command") << QByteArray("TriggerSoftware");
    QTest::newRow("write-only reset") << QByteArray("DeviceReset");
    QTest::newRow("invisible") << QByteArray("TestImageSelector");
    QTest::newRow("not a feature") << QByteArray("TLParamsLocked");
    QTest::newRow("register") << QByteArray("SensorRegister");
    QTest::newRow("category") << QByteArray("AOIControls");
    QTest::newRow("enumeration entry") << QByteArray("EnumEntry_PixelFormat_Mono8");
}

void TestProperties::nodesLeftOut()
{
    QFETCH(QByteArray, id);
    // The node has to exist in the map first. Otherwise a misspelt id would also yield no
    // property, and the row would pass without testing the rule.
    QVERIFY(m_device->GetNodeMap().GetNode(id.constData()));
    QVERIFY(!m_device->getProperty(id));
}

void TestProperties::writeRules()
{
    LogCapture log;
    // Step 4 from a minimum of 16: 31 is offset 15, rounded to 16.
    ZDeviceProperty *offset = m_device->getProperty("OffsetX");
    // The write counts as a success although the camera gets another number: 15 / 4 = 3.75 steps,
    // rounded to 4, gives 16 + 4 * 4 = 32. The property then reads back 32, not the 31 asked for.
    QVERIFY(offset->setVariantValue(31));
    QCOMPARE(GenApi::CIntegerPtr(node(m_device.get(), "OffsetX"))->GetValue(), 32);
    QVERIFY(log.contains("Rounded value: 32 from 31"));
    QCOMPARE(offset->valueInner().toInt(), 32);

    QVERIFY(m_device->getProperty("Width")->setVariantValue(40));
    QCOMPARE(GenApi::CIntegerPtr(node(m_device.get(), "Width"))->GetValue(), 40);

    // A non-linear integer cannot be written.
    QVERIFY(!m_device->getProperty("GevSCPSPacketSize")->setVariantValue(1504));
    QCOMPARE(GenApi::CIntegerPtr(node(m_device.get(), "GevSCPSPacketSize"))->GetValue(), 1500);

    // A value the camera refuses reports failure and is logged, not thrown.
    log.clear();
    // 9.5 lies above the node's maximum of 3.99998. The write of 2.5 further down shows that a
    // refusal leaves the property usable.
    QVERIFY(!m_device->getProperty("Gamma")->setVariantValue(9.5));
    QVERIFY(log.contains("Exception:"));
    QVERIFY(log.contains("value - 9.5"));
    QVERIFY(m_device->getProperty("Gamma")->setVariantValue(2.5));
    QCOMPARE(GenApi::CFloatPtr(node(m_device.get(), "Gamma"))->GetValue(), 2.5);

    // A read-only bool takes the write without changing the camera.
    QVERIFY(m_device->getProperty("ReverseX")->setVariantValue(true));
    QCOMPARE(GenApi::CBooleanPtr(node(m_device.get(), "ReverseX"))->GetValue(), false);
    QVERIFY(m_device->getProperty("GammaEnable")->setVariantValue(true));
    QCOMPARE(GenApi::CBooleanPtr(node(m_device.get(), "GammaEnable"))->GetValue(), true);

    // Text reaches a writable node; a read-only one refuses.
    QVERIFY(m_device->getProperty("DeviceUserID")->setVariantValue(QStringLiteral("bench 7 — левый")));
    QCOMPARE(QString::fromUtf8(GenApi::CStringPtr(node(m_device.get(), "DeviceUserID"))->GetValue().c_str()),
             QStringLiteral("bench 7 — левый"));
    QVERIFY(!m_device->getProperty("DeviceModelName")->setVariantValue(QStringLiteral("x")));

    // A command has no value to carry, so an invalid variant is accepted. Only the reported
    // success is checked.
    QVERIFY(m_device->getProperty("AcquisitionStart")->setVariantValue(QVariant()));
    QCOMPARE(GenApi::CIntegerPtr(node(m_device.get(), "AcquisitionStart")), nullptr); // a command, not an int

    // Enumerations: by item id; an unknown id writes nothing.
    ZDeviceProperty *format = m_device->getProperty("PixelFormat");
    QVERIFY(format->setVariantValue(QVariant::fromValue(ZPEnumProperty::itemId(1))));
    QCOMPARE(GenApi::CEnumerationPtr(node(m_device.get(), "PixelFormat"))->GetIntValue(),
             std::int64_t(Pylon::PixelType_Mono8));
    // No item has this id, so the write fails before the camera changes: the node and the property
    // both stay on item 1, set just above.
    QVERIFY(!format->setVariantValue(QVariant::fromValue(ZPEnumProperty::itemId(200))));
    QCOMPARE(GenApi::CEnumerationPtr(node(m_device.get(), "PixelFormat"))->GetIntValue(),
             std::int64_t(Pylon::PixelType_Mono8));
    QCOMPARE(format->valueInner().value<QUuid>(), ZPEnumProperty::itemId(1));
}

void TestProperties::enumerationSkipsUnavailableEntries()
{
    auto *e = qobject_cast<ZDevicePropertyEnum *>(m_device->getProperty("TestEnum"));
    QVERIFY(e);
    const QList<ZEnumerationItem> items = e->enumeration().items();
    QCOMPARE(items.size(), 2);
    // Ids number the listed items from 1, not the camera's entries: with A left out, B gets 1 and
    // C gets 2. The camera's own value travels as text in data(), and writing id 2 below therefore
    // sets the node to 30.
    QCOMPARE(items.at(0).id(), QUuid("{00000000-0000-0000-0000-000000000001}"));
    QCOMPARE(items.at(0).name(), QStringLiteral("B"));
    QCOMPARE(items.at(0).data(), QStringLiteral("20"));
    QCOMPARE(items.at(1).id(), QUuid("{00000000-0000-0000-0000-000000000002}"));
    QCOMPARE(items.at(1).data(), QStringLiteral("30"));
    // The camera's current entry has no item: the value is the null id.
    QVERIFY(e->valueInner().value<QUuid>().isNull());
    QVERIFY(e->setValue(items.at(1).id()));
    QCOMPARE(GenApi::CEnumerationPtr(node(m_device.get(), "TestEnum"))->GetIntValue(), 30);
    QCOMPARE(e->value(), items.at(1).id());
    // The pixel format skips its unavailable entry too: BayerBG8 is item 6.
    QCOMPARE(m_device->getProperty("PixelFormat")->valueInner().value<QUuid>(), ZPEnumProperty::itemId(6));
}

void TestProperties::groupsFollowCategories()
{
    const QList<ZDevicePropertyGroup *> groups = m_device->propertyGroups();
    QStringList captions;
    for (ZDevicePropertyGroup *g : groups)
        captions << g->caption();
    QVERIFY(captions.contains(QStringLiteral("AOI Controls")));
    QVERIFY(captions.contains(QStringLiteral("LUT Controls")));
    QVERIFY(!captions.contains(QStringLiteral("LUT Controls ")));
    QVERIFY(!captions.contains(QStringLiteral("Chunk Data Streams")));
    // Listed under two categories: one group per listing.
    QCOMPARE(captions.count(QStringLiteral("Device Control")), 2);

    // captions was filled in the order of groups, so an index into one is valid for the other.
    // indexOf returns -1 for a missing caption, which the check for "AOI Controls" above rules
    // out.
    ZDevicePropertyGroup *aoi = groups.at(captions.indexOf(QStringLiteral("AOI Controls")));
    QCOMPARE(static_cast<ZPPropertyGroup *>(aoi)->names(),
             (QList<QByteArray>{"Width", "Height", "OffsetX", "OffsetY"}));
    QVERIFY(aoi->contains("Width"));
    QVERIFY(!aoi->contains("Gamma"));
    // Names are matched with regard to case.
    QVERIFY(!aoi->contains("width"));
}

void TestProperties::sdkErrorsStayInsideTheDevice()
{
    // A camera whose "Width" is no integer: the size queries meet a logic
    // error of the SDK, which the device logs instead of throwing.
    PylonEmu::CameraDescription desc = camera("P2");
    PylonEmu::NodeDescription width;
    width.kind = PylonEmu::NodeDescription::String;
    width.name = "Width";
    desc.extraNodes.push_back(width);
    PylonEmu::addCamera(desc);
    std::unique_ptr<ZPDevice> device(makeDevice("P2"));
    LogCapture log;
    ZDeviceMode mode;
    // Starts with one entry so that the isEmpty() check proves the call returned an empty list and
    // did not just leave the variable alone.
    QList<ZDeviceMode> modes{ZDeviceMode(1, 1)};
    try {
        mode = device->tryGetCurrentMode();
        modes = device->tryGetModes();
    } catch (...) {
        QFAIL("an SDK exception reached the framework");
    }
    QCOMPARE(mode, ZDeviceMode());
    QVERIFY(modes.isEmpty());
    QVERIFY(log.contains("NULL pointer dereferenced"));

    // The intact camera reports its size.
    QCOMPARE(m_device->tryGetCurrentMode(), ZDeviceMode(64, 48, QStringLiteral("Single Mode"), 24));
    QCOMPARE(m_device->tryGetModes(), (QList<ZDeviceMode>{ZDeviceMode(64, 48, QStringLiteral("Single Mode"), 24)}));
}

void TestProperties::callbackRefreshesFromAnotherThread()
{
    Watchdog dog(60, "callbackRefreshesFromAnotherThread");
    auto *exposure = qobject_cast<ZDevicePropertyDouble *>(m_device->getProperty("ExposureTimeAbs"));
    QVERIFY(exposure);
    QCOMPARE(exposure->value(), 1000.0);
    LogCapture log;
    // The camera's auto exposure moves the node on its own thread; the
    // property follows through its node callback, without being asked.
    GenApi::CEnumerationPtr(node(m_device.get(), "ExposureAuto"))->SetIntValue(1);
    GenApi::CFloatPtr camera(node(m_device.get(), "ExposureTimeAbs"));
    // Both conditions are needed. Right after the write the node and the property may still agree
    // on the old 1000.0, so equality alone could end the wait before anything moved; the mode
    // falling back to 0 marks the end of the adjustment.
    QVERIFY(waitFor([&] {
        return GenApi::CEnumerationPtr(node(m_device.get(), "ExposureAuto"))->GetIntValue() == 0
            && exposure->value() == camera->GetValue();
    }));
    QVERIFY(exposure->value() != 1000.0);
    QVERIFY(log.contains("Callback: \"ExposureTimeAbs\""));
}

void TestProperties::propertiesDestroyedWhileCallbacksRun()
{
    // A deadlock between a running callback and the destruction of its property would hang the
    // test, and the watchdog bounds that.
    Watchdog dog(120, "propertiesDestroyedWhileCallbacksRun");
    // Continuous auto exposure keeps changing the node (and firing callbacks)
    // while the property lists are rebuilt and the old ones destroyed.
    GenApi::CEnumerationPtr(node(m_device.get(), "ExposureAuto"))->SetIntValue(2);
    for (int i = 0; i < 200; ++i) {
        // Each pass fetches the list anew, because the rebuild destroys the properties of the pass
        // before and pointers kept from it would dangle.
        const QList<ZDeviceProperty *> list = m_device->properties();
        QVERIFY(find(list, "ExposureTimeAbs"));
        // Ten of the 200 passes also write the node from this thread, with values from 100.0 to
        // 280.0, so changes come from two sides.
        if (i % 20 == 0)
            GenApi::CFloatPtr(node(m_device.get(), "ExposureTimeAbs"))->SetValue(100.0 + i);
    }
    // Cleared while auto exposure is still on, so the last destruction also meets live callbacks.
    // Switching it off first would lose that case. The node itself stays reachable without any
    // property.
    m_device->clearProperties();
    GenApi::CEnumerationPtr(node(m_device.get(), "ExposureAuto"))->SetIntValue(0);
}

// Runs the tests under a QCoreApplication, so no display is needed while signals and the event
// loop still work.
QTEST_GUILESS_MAIN(TestProperties)
#include "tst_properties.moc"
