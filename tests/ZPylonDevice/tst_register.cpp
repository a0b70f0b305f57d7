// The device register over emulated transport layers: which cameras become
// devices, the log of the ones that do not, failing layers, removal from
// another thread, and the identity the framework asks for.
#include "PylonTestSupport.h"

#include <ZPConfigurationHandler.h>
#include <ZPDevice.h>

#include <ZDeviceManager.h>
#include <ZPDeviceRegister.h>

#include <QtTest/QtTest>

#include <memory>

using namespace zptest;

namespace {

// Keeps the order of the list, so comparing the result checks the order of discovery as well as
// which cameras were found.
QStringList ids(const QList<ZDevice *> &devices)
{
    QStringList out;
    for (ZDevice *d : devices)
        out << QString::fromLatin1(d->deviceId(false));
    return out;
}

// Gives the framework's removal a way to run in a test.
void flushDeferredDeletes()
{
    // A null receiver covers every object living in the calling thread. These tests run no event
    // loop of their own, and processEvents() alone can leave deferred deletes pending, so they are
    // sent by type.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestRegister : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void onlyAccessibleBaslerCamerasBecomeDevices();
    void openedCamerasAreNotListedAgain();
    void oneDevicePerCameraAcrossRefreshes_data();
    void oneDevicePerCameraAcrossRefreshes();
    void noBaslerLayer();
    void failingLayerKeepsItsDevices();
    void removalFromAnotherThreadReachesTheDevice();
    void identity();

private:
    std::unique_ptr<ZPDeviceRegister> m_register;
    // Raw pointers that cleanup() deletes. A test that gives a device away must take it out of
    // this list first, or it is deleted twice.
    QList<ZDevice *> m_devices;
};

void TestRegister::init()
{
    // The register is built before the emulator is reset, so whatever its constructor does there
    // is over before a test adds cameras or compares absolute counts such as createTl.
    m_register = std::make_unique<ZPDeviceRegister>();
    PylonEmu::reset();
}

void TestRegister::cleanup()
{
    // Devices go first, while the register that produced them is still alive, then pending
    // deferred deletes, then the register. The emulator is reset last because the register's
    // destructor still shuts the SDK down through it.
    qDeleteAll(m_devices);
    m_devices.clear();
    flushDeferredDeletes();
    m_register.reset();
    PylonEmu::reset();
}

// One camera per outcome: U1 and G3 pass, U2 is held exclusively, G1 lacks a class, G2 lacks a
// serial, and E1 sits on another vendor's layer. An expected id joins model and serial, so serial
// U1 with model emu-U1 gives emu-U1_U1.
void TestRegister::onlyAccessibleBaslerCamerasBecomeDevices()
{
    PylonEmu::addCamera(camera("U1", "BaslerUsb"));
    PylonEmu::CameraDescription held = camera("U2", "BaslerUsb");
    held.accessibility = Pylon::Accessibility_OpenedExclusively;
    PylonEmu::addCamera(held);
    PylonEmu::CameraDescription noClass = camera("G1", "BaslerGigE");
    noClass.classAvailable = false;
    PylonEmu::addCamera(noClass);
    PylonEmu::CameraDescription noSerial = camera("G2", "BaslerGigE");
    noSerial.serialAvailable = false;
    PylonEmu::addCamera(noSerial);
    PylonEmu::addCamera(camera("G3", "BaslerGigE"));
    PylonEmu::addCamera(camera("E1", "OtherVendorTL"));

    LogCapture log;
    m_devices = m_register->aliveDevices();
    // The parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(ids(m_devices), (QStringList{"emu-U1_U1", "emu-G3_G3"}));
    // BaslerUsb, BaslerGigE and OtherVendorTL: the count is taken before the layers are filtered.
    QVERIFY(log.contains("TLS size: 3"));
    QVERIFY(log.contains("TL: OtherVendorTL"));
    QVERIFY(log.contains("Already ex. opened BaslerUsb#emu-U2#U2"));
    QVERIFY(log.contains("Generic genapi exception: Failed to get control."));
    QVERIFY(log.contains("Failed to get class"));
    QVERIFY(log.contains("Failed to get serial"));
    QVERIFY(log.contains("Found device: \"emu-U1_U1\""));
    // The other vendor's layer is listed, never opened.
    QCOMPARE(PylonEmu::counters().createTl, 2);
    QVERIFY(!log.contains("Create TL: \"OtherVendorTL\""));
}

void TestRegister::openedCamerasAreNotListedAgain()
{
    PylonEmu::addCamera(camera("U1"));
    m_devices = m_register->aliveDevices();
    QCOMPARE(m_devices.size(), 1);
    LogCapture log;
    // The first call's device holds the camera open.
    QVERIFY(m_register->aliveDevices().isEmpty());
    QVERIFY(log.contains("Already ex. opened"));
    // Deleting the device has to give the camera up: the same register then lists it again as a
    // new device.
    qDeleteAll(m_devices);
    m_devices.clear();
    m_devices = m_register->aliveDevices();
    QCOMPARE(m_devices.size(), 1);
}

void TestRegister::oneDevicePerCameraAcrossRefreshes_data()
{
    QTest::addColumn<QString>("deviceClass");
    QTest::addColumn<bool>("failOpen");
    // The IsOpen() expected after all refreshes. Only rows with true go on to stream.
    QTest::addColumn<bool>("opened");
    // USB cameras have no heartbeat node; a camera that cannot be opened
    // stays accessible to pylon, and must not become a new device per call.
    QTest::newRow("USB, no heartbeat") << QStringLiteral("BaslerUsb") << false << true;
    QTest::newRow("GigE, heartbeat") << QStringLiteral("BaslerGigE") << false << true;
    QTest::newRow("open fails") << QStringLiteral("BaslerUsb") << true << false;
}

// The first refresh yields the device and the next five yield nothing, while createDevice stays at
// 1. In the row where opening fails the camera remains accessible, so the check for exclusively
// opened cameras cannot be what keeps it from being listed again.
void TestRegister::oneDevicePerCameraAcrossRefreshes()
{
    QFETCH(QString, deviceClass);
    QFETCH(bool, failOpen);
    QFETCH(bool, opened);
    PylonEmu::CameraDescription c = camera("R1", deviceClass.toStdString());
    c.failOpen = failOpen;
    PylonEmu::addCamera(c);
    // The framework's manager refreshes as often as the user asks.
    ZDeviceManager manager;
    // The manager gets a bare pointer. m_register keeps ownership and outlives this local manager,
    // since cleanup() resets it only after the test returns.
    manager.addRegister(m_register.get());
    QCOMPARE(manager.refreshDevices().size(), 1);
    for (int i = 0; i < 5; ++i)
        QVERIFY(manager.refreshDevices().isEmpty());
    QCOMPARE(manager.devices().size(), 1);
    auto *device = qobject_cast<ZPDevice *>(manager.devices().first());
    QVERIFY(device);
    QCOMPARE(device->IsOpen(), opened);
    QCOMPARE(PylonEmu::counters().createDevice, 1);
    if (opened) {
        // The one device streams.
        QVERIFY(device->startStream());
        QVERIFY(waitFor([&] { return PylonEmu::streamStats("R1").retrieved > 0; }));
        QVERIFY(device->stopStream());
    }
    // These devices were never put into m_devices, so cleanup() does not reach them and they have
    // to be unloaded through the manager.
    manager.unloadAll();
}

void TestRegister::noBaslerLayer()
{
    PylonEmu::TransportLayerDescription other;
    other.deviceClass = "OtherVendorTL";
    PylonEmu::setTransportLayers({other});
    PylonEmu::addCamera(camera("E1", "OtherVendorTL"));
    LogCapture log;
    // The camera on the foreign layer must not show up, and the zero for createTl below shows that
    // the layer was not even created to look for it.
    QVERIFY(m_register->aliveDevices().isEmpty());
    QVERIFY(log.contains("TLS size: 1"));
    QCOMPARE(PylonEmu::counters().createTl, 0);
}

void TestRegister::failingLayerKeepsItsDevices()
{
    PylonEmu::addCamera(camera("G3", "BaslerGigE"));
    PylonEmu::addCamera(camera("U1", "BaslerUsb"));
    PylonEmu::TransportLayerDescription usb;
    usb.deviceClass = "BaslerUsb";
    PylonEmu::TransportLayerDescription gige;
    gige.deviceClass = "BaslerGigE";
    gige.failEnumeration = true;
    // With the failing layer first, U1 in the result proves that the search went on after the
    // exception, and G3 proves that the failing layer's own device was kept.
    PylonEmu::setTransportLayers({gige, usb});
    LogCapture log;
    m_devices = m_register->aliveDevices();
    QCOMPARE(ids(m_devices), (QStringList{"emu-G3_G3", "emu-U1_U1"}));
    QVERIFY(log.contains("Exception: Device enumeration failed"));
}

void TestRegister::removalFromAnotherThreadReachesTheDevice()
{
    Watchdog dog(60, "removalFromAnotherThreadReachesTheDevice");
    PylonEmu::addCamera(camera("A", "BaslerUsb"));
    PylonEmu::addCamera(camera("B", "BaslerGigE"));
    m_devices = m_register->aliveDevices();
    QCOMPARE(m_devices.size(), 2);
    auto *a = qobject_cast<ZPDevice *>(m_devices.at(0));
    auto *b = qobject_cast<ZPDevice *>(m_devices.at(1));
    QVERIFY(a && b);
    QThread *seenOn = nullptr;
    // A direct connection runs the lambda on whichever thread emits the signal. A queued or
    // automatic one would move it to the test's thread first, and the check of seenOn would prove
    // nothing.
    connect(b, &ZPDevice::removed, b, [&] { seenOn = QThread::currentThread(); }, Qt::DirectConnection);
    QSignalSpy aRemoved(a, &ZPDevice::removed);
    QSignalSpy frameworkRemoval(m_register.get(), &ZDeviceRegister::deviceRemoved);
    // Turns null when the device is destroyed, so the end of its life can be observed without
    // touching freed memory.
    QPointer<ZPDevice> bAlive(b);
    QVERIFY(a->startStream());
    QVERIFY(b->startStream());

    LogCapture log;
    // pylon reports the removal on its own thread; the signal is queued to
    // the device's thread, where the register hands the device back.
    QVERIFY(PylonEmu::removeCamera("B"));
    QVERIFY(waitFor([&] { return frameworkRemoval.count() == 1; }));
    QCOMPARE(seenOn, QThread::currentThread());
    QCOMPARE(frameworkRemoval.at(0).at(0).value<ZDevice *>(), static_cast<ZDevice *>(b));
    QVERIFY(log.contains("Prepare device remove"));
    QVERIFY(log.contains("Removal complete"));
    // Removing B must leave A alone: no signal here, and its stream still stops normally at the
    // end.
    QCOMPARE(aRemoved.count(), 0);
    // Has to come before the deferred delete runs below, otherwise cleanup() would delete a
    // pointer that is already dangling.
    m_devices.removeOne(b);
    QVERIFY(waitFor([&] {
        // Flushed on every poll, because the deletion may be posted only after an earlier poll has
        // passed.
        flushDeferredDeletes();
        return bAlive.isNull();
    }));
    QVERIFY(a->stopStream());
}

void TestRegister::identity()
{
    QCOMPARE(m_register->id(), QByteArray("PylonDeviceRegister"));
    QCOMPARE(qgetenv("GENICAM_GENTL64_PATH"), QCoreApplication::applicationDirPath().toLocal8Bit());
    QCOMPARE(m_register->qt_metacast("ZPDeviceRegister"), static_cast<void *>(m_register.get()));
    // The cast to the base comes before the one to void*, since a base subobject can have a
    // different address from the whole object.
    QCOMPARE(m_register->qt_metacast("zcd.device_register/1.0"),
             static_cast<void *>(static_cast<ZDeviceRegister *>(m_register.get())));
    QVERIFY(m_register->qt_metacast("ZDeviceRegister"));
    QVERIFY(!m_register->qt_metacast("NoSuchClass"));
    QVERIFY(!m_register->qt_metacast(nullptr));

    PylonEmu::addCamera(camera("U1"));
    m_devices = m_register->aliveDevices();
    ZDevice *d = m_devices.value(0);
    QVERIFY(d);
    // Goes down to ZPDevice and up again because ZDevice gives no direct static path to the camera
    // base. From here on the local name hides the camera() helper, so further cameras must be
    // added above.
    auto *camera = static_cast<Pylon::CInstantCamera *>(static_cast<ZPDevice *>(d));
    QCOMPARE(d->qt_metacast("Pylon::CInstantCamera"), static_cast<void *>(camera));
    QCOMPARE(d->qt_metacast("ZPDevice"), static_cast<void *>(d));
    QCOMPARE(d->model(), QByteArray("emu-U1"));
    QCOMPARE(d->serial(), QByteArray("U1"));

    ZPConfigurationHandler handler(Pylon::CDeviceInfo{});
    QCOMPARE(handler.qt_metacast("Pylon::CConfigurationEventHandler"),
             static_cast<void *>(static_cast<Pylon::CConfigurationEventHandler *>(&handler)));

    // Each register brings the SDK up once and down once.
    const PylonEmu::Counters before = PylonEmu::counters();
    { ZPDeviceRegister other; }
    // The braces end the life of the second register before the counters are read. Differences are
    // compared because m_register has been alive since init().
    QCOMPARE(PylonEmu::counters().initialize, before.initialize + 1);
    QCOMPARE(PylonEmu::counters().terminate, before.terminate + 1);
}

QTEST_GUILESS_MAIN(TestRegister)
#include "tst_register.moc"
