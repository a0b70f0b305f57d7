/*
 * Runs the ZDevice framework against a camera that exists only as a small struct in memory.
 * CameraDevice hands out properties that read and write this struct, so a test can change the
 * hardware side directly and then look at the framework's cached copy, or set a value through the
 * framework and see what arrived. Switches on the struct and the device make writes fail or calls
 * throw. Register creates such a device and turns its removed signal into removeDevice, which is
 * how ZDeviceManager comes to drop it.
 */
#include <ZDevice.h>
#include <ZDeviceManager.h>
#include <ZDevicePropertyAction.h>
#include <ZDevicePropertyBool.h>
#include <ZDevicePropertyDouble.h>
#include <ZDevicePropertyEnum.h>
#include <ZDevicePropertyGroup.h>
#include <ZDevicePropertyInt.h>
#include <ZDevicePropertyLabel.h>
#include <ZDeviceRegister.h>
#include <ZJsonTreeReader.h>
#include <ZJsonTreeWriter.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <stdexcept>

namespace {
// The camera side: a value per feature, and whether it takes writes.
struct Camera
{
    // Keyed by property id. A feature that was not set yields an invalid QVariant, which the
    // integer properties read as 0.
    QVariantMap values;
    // When false, an integer write is refused by returning false, without an exception. That keeps
    // a refusal apart from the failing calls, which throw.
    bool writable = true;
    bool failReads = false;
    QList<QByteArray> writes;
};

// Holds a reference to the camera and no copy, so a value that a test changes behind the
// framework's back is found at the next read.
class CameraInt : public ZDevicePropertyInt
{
public:
    CameraInt(Camera &camera, const QByteArray &id)
        : ZDevicePropertyInt(id, QString::fromLatin1(id), ZCD::DPT_IntSlider), m_camera(camera)
    {
    }
    bool trySetValueToDevice(int value) override
    {
        m_camera.writes.append(id());
        if (!m_camera.writable)
            return false;
        m_camera.values[QString::fromLatin1(id())] = value;
        return true;
    }
    int tryGetValueFromDevice() override
    {
        if (m_camera.failReads)
            throw std::runtime_error("node map gone");
        return m_camera.values.value(QString::fromLatin1(id())).toInt();
    }
    Range tryGetRangeFromDevice() override { return Range(16, 4096, 4); }

private:
    Camera &m_camera;
};

// Translates between the ids the framework uses and the integers the camera stores. Writing the id
// of Once finds the item with data "1" and stores 1; reading turns 1 back into "1", finds the same
// item and returns its id.
class CameraEnum : public ZDevicePropertyEnum
{
public:
    CameraEnum(Camera &camera) : ZDevicePropertyEnum("ExposureAuto", QStringLiteral("Exposure auto"), ZCD::DPT_ComboBox), m_camera(camera)
    {
        m_items.addItem(ZEnumerationItem(QUuid::fromString(QLatin1String("{00000000-0000-0000-0000-000000000001}")),
                                         QStringLiteral("Off"), QStringLiteral("Off"), QStringLiteral("0")));
        m_items.addItem(ZEnumerationItem(QUuid::fromString(QLatin1String("{00000000-0000-0000-0000-000000000002}")),
                                         QStringLiteral("Once"), QStringLiteral("Once"), QStringLiteral("1")));
    }
    bool trySetValueToDevice(const QUuid &value) override
    {
        // An id outside the enumeration gives an invalid item. The write is refused before the
        // camera is touched.
        const ZEnumerationItem item = m_items.getItemById(value);
        if (!item.isValid())
            return false;
        m_camera.values[QStringLiteral("ExposureAuto")] = item.data().toInt();
        return true;
    }
    QUuid tryGetValueFromDevice() override
    {
        return m_items.getItemByData(m_camera.values.value(QStringLiteral("ExposureAuto")).toString()).id();
    }
    ZEnumeration tryGetRangeFromDevice() override { return m_items; }

private:
    Camera &m_camera;
    ZEnumeration m_items;
};

class Group : public ZDevicePropertyGroup
{
public:
    Group() : ZDevicePropertyGroup(QStringLiteral("AOI"), QStringLiteral("AOI")) {}
    bool contains(const QByteArray &id) const override { return id == "Width"; }
};

class CameraDevice : public ZDevice
{
    Q_OBJECT

public:
    Camera camera;
    // Counts how often the framework asks for the property list, which shows whether a lookup was
    // answered from the list it already holds.
    int propertyCalls = 0;
    bool throwing = false;
    QPointer<ZDevice> *aliveAfterEmission = nullptr;

    QByteArray tryGetModel() const override { return "acA2440"; }
    QByteArray tryGetSerial() const override { return "4711"; }
    bool tryStartStream() override
    {
        if (throwing)
            throw std::runtime_error("cannot start");
        return true;
    }
    QList<ZDeviceMode> tryGetModes() override
    {
        if (throwing)
            throw 42; // not even a std::exception
        return {ZDeviceMode(2448, 2048, QStringLiteral("Single Mode"), 24)};
    }
    // Creates new objects on every call and hands them to the framework, which deletes them when
    // the list is replaced. The order counts: a test expects Height at index 1.
    QList<ZDeviceProperty *> tryGetProperties() override
    {
        ++propertyCalls;
        return {new CameraInt(camera, "Width"), new CameraInt(camera, "Height"), new CameraEnum(camera)};
    }
    QList<ZDevicePropertyGroup *> tryGetPropertyGroups() override { return {new Group}; }

    // The register is connected directly, so the whole removal has run by the time the emission
    // returns. The model name stored afterwards is what the test reads to see that the device
    // could still be used.
    void unplug()
    {
        Q_EMIT removed();
        // Still alive here: the removal must not delete the sender mid-emission.
        camera.values[QStringLiteral("after")] = model();
    }

Q_SIGNALS:
    void removed();
};

class Register : public ZDeviceRegister
{
    Q_OBJECT

public:
    QList<ZDevice *> aliveDevices() override
    {
        auto *device = new CameraDevice;
        // The direct connection makes removeDevice run inside the device's own signal, the hardest
        // moment for a deletion. With the device as context object, the connection ends when the
        // device does.
        connect(device, &CameraDevice::removed, device, [this, device] { removeDevice(device); },
                Qt::DirectConnection);
        return {device};
    }
    void removeAgain(ZDevice *device) { removeDevice(device); }
};
} // namespace

class tst_ZCdDevice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The framework logs device failures; keep the output quiet.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    }

    void propertiesAreOwnedAndReplaced()
    {
        CameraDevice device;
        // Set before the first lookup, because the values are read from the camera while the list
        // is being fetched.
        device.camera.values = {{QStringLiteral("Width"), 640}, {QStringLiteral("Height"), 480}};
        // getProperty fetches the list once when there is none yet.
        ZDeviceProperty *width = device.getProperty("Width");
        QVERIFY(width);
        QCOMPARE(device.propertyCalls, 1);
        QCOMPARE(width->device(), &device);
        QCOMPARE(width->valueInner(), QVariant(640)); // read when handed over
        QCOMPARE(qobject_cast<ZDevicePropertyInt *>(width)->range(), ZMinMaxRange<int>(16, 4096, 4));
        QVERIFY(!device.getProperty("Missing"));
        QCOMPARE(device.propertyCalls, 1);

        // A QPointer turns null when its object is destroyed. The plain pointer width dangles once
        // properties() has replaced the list, so it is not used again.
        QPointer<ZDeviceProperty> old = width;
        const QList<ZDeviceProperty *> fresh = device.properties();
        QCOMPARE(fresh.size(), 3);
        QVERIFY(!old); // the previous list is deleted
        QCOMPARE(device.getProperty("Height"), fresh.at(1));

        const QList<ZDevicePropertyGroup *> groups = device.propertyGroups();
        QCOMPARE(groups.size(), 1);
        QVERIFY(groups.first()->contains("Width"));
        QVERIFY(!groups.first()->contains("Height"));

        device.clearProperties();
        QVERIFY(device.getProperty("Width")); // fetched anew
        // Three fetches in all: the first getProperty, the explicit properties() call, and the
        // lookup after clearProperties. Lookups in a filled list add none, not even for an unknown
        // id.
        QCOMPARE(device.propertyCalls, 3);
    }

    void typedWritesReachTheDeviceAndAreReadBack()
    {
        CameraDevice device;
        device.camera.values = {{QStringLiteral("Width"), 640}};
        auto *width = qobject_cast<ZDevicePropertyInt *>(device.getProperty("Width"));
        QVERIFY(width);
        // Counts the signals across the whole sequence. The successful write gives one, although
        // the value is both written and read back.
        QSignalSpy changed(width, &ZDeviceProperty::valueChanged);
        QVERIFY(width->setValue(800));
        QCOMPARE(device.camera.values.value(QStringLiteral("Width")), QVariant(800));
        QCOMPARE(width->value(), 800);
        QCOMPARE(changed.size(), 1);
        // An unchanged re-read does not signal.
        width->updateValueFromDevice(false);
        QCOMPARE(changed.size(), 1);

        device.camera.writable = false;
        // A refused write leaves the cached 800 in place. It does not signal either, or the count
        // after the next refresh would be 3 and not 2.
        QVERIFY(!width->setValue(1024));
        QCOMPARE(width->value(), 800);

        // A change on the camera reaches the cached copy on refresh.
        device.camera.values[QStringLiteral("Width")] = 1200;
        width->updateValueFromDevice(false);
        QCOMPARE(width->value(), 1200);
        QCOMPARE(changed.size(), 2);

        auto *mode = qobject_cast<ZDevicePropertyEnum *>(device.getProperty("ExposureAuto"));
        QVERIFY(mode);
        const ZEnumerationItem once = mode->enumeration().getItemByName(QStringLiteral("Once"));
        QVERIFY(once.isValid());
        QVERIFY(mode->setValue(once.id()));
        QCOMPARE(mode->currentItem().name(), QStringLiteral("Once"));
        // A new random id matches neither item, so the property has to report failure.
        QVERIFY(!mode->setValue(QUuid::createUuid()));
    }

    void deviceExceptionsStayInTheDevice()
    {
        CameraDevice device;
        auto *width = device.getProperty("Width");
        QVERIFY(width);
        const QVariant before = width->valueInner();
        device.camera.failReads = true;
        // The read throws inside the property, yet nothing escapes from this call and the cached
        // value stays.
        width->updateValueFromDevice(true);
        QCOMPARE(width->valueInner(), before);
        // The write is taken; the failed read-back leaves the copy as it was.
        QVERIFY(width->setVariantValue(5));
        QCOMPARE(width->valueInner(), before);

        device.throwing = true;
        // The start throws a std::runtime_error and the mode query throws an int, so catching
        // std::exception alone would not be enough. The callers see false and an empty list.
        QVERIFY(!device.startStream());
        QVERIFY(!device.isStreaming());
        QVERIFY(device.modes().isEmpty());
        device.throwing = false;
        // Created after the failed start, so it counts only the signal of the start that succeeds.
        QSignalSpy streaming(&device, &ZDevice::streamingChanged);
        QVERIFY(device.startStream());
        QCOMPARE(streaming.size(), 1);
        QCOMPARE(device.modes().first().depth(), 24);
    }

    void enumerationLookups_data()
    {
        // Selects the lookup: 0 for name, 1 for data, 2 for id. An empty expected name means that
        // no item may be found, and then the returned item is invalid and has an empty name.
        QTest::addColumn<int>("by");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        QTest::newRow("by name") << 0 << "Continuous" << "Continuous";
        QTest::newRow("by data") << 1 << "2" << "Continuous";
        QTest::newRow("by id") << 2 << "{00000000-0000-0000-0000-000000000002}" << "Continuous";
        QTest::newRow("name is case-sensitive") << 0 << "once" << "";
        QTest::newRow("absent data (entry unavailable when built)") << 1 << "7" << "";
        QTest::newRow("null id") << 2 << "" << "";
    }
    void enumerationLookups()
    {
        QFETCH(int, by);
        QFETCH(QString, key);
        QFETCH(QString, name);
        ZEnumeration e;
        e.addItem(ZEnumerationItem(QUuid::fromString(QLatin1String("{00000000-0000-0000-0000-000000000001}")),
                                   QStringLiteral("Once"), QStringLiteral("Once"), QStringLiteral("1")));
        e.addItem(ZEnumerationItem(QUuid::fromString(QLatin1String("{00000000-0000-0000-0000-000000000002}")),
                                   QStringLiteral("Continuous"), QStringLiteral("Continuous"), QStringLiteral("2")));
        const ZEnumerationItem item = by == 0 ? e.getItemByName(key)
            : by == 1                        ? e.getItemByData(key)
                                             : e.getItemById(QUuid::fromString(key));
        QCOMPARE(item.isValid(), !name.isEmpty());
        QCOMPARE(item.name(), name);
        // Storing the enumeration in a QVariant and taking it out again must give an equal one.
        QCOMPARE(QVariant::fromValue(e).value<ZEnumeration>(), e);
    }

    void framesAreHandedOver_data()
    {
        QTest::addColumn<bool>("process");
        // The colour formats travel as int, which spares the enum a meta-type declaration.
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("delivered");
        // Raw Bayer data becomes BGR only when processing is on. With it off the format passes
        // through, and a frame that is BGR already stays so.
        QTest::newRow("raw Bayer, processed") << true << int(ZDIP::CF_BayerRG) << int(ZDIP::CF_BGR);
        QTest::newRow("raw Bayer, as delivered") << false << int(ZDIP::CF_BayerRG) << int(ZDIP::CF_BayerRG);
        QTest::newRow("colour") << true << int(ZDIP::CF_BGR) << int(ZDIP::CF_BGR);
    }
    void framesAreHandedOver()
    {
        QFETCH(bool, process);
        QFETCH(int, format);
        QFETCH(int, delivered);
        CameraDevice device;
        device.setProcessImage(process);
        QSignalSpy ready(&device, &ZImageSource::imageReady);
        ZImage frame(4, 4, ZDIP::ColorFormat(format), ZDIP::CH_8U);
        device.processFrameImage(frame);
        device.processFrameImage(frame);
        QCOMPARE(ready.size(), 2);
        QCOMPARE(device.frameCount(), quint64(2));
        QCOMPARE(int(ready.first().first().value<ZImage>().colorFormat()), delivered);
    }

    void settingsStreamRoundTrip()
    {
        CameraDevice device;
        device.camera.values = {{QStringLiteral("Width"), 640}};
        ZDeviceProperty *width = device.getProperty("Width");
        ZJsonTreeWriter writer;
        QVERIFY(device.writeStream(&writer, QStringLiteral("camera")));
        QVERIFY(width->writeStreamThis(&writer));
        QVERIFY(!writer.hasError());

        // Both the camera and the cached copy are moved to 320, so the 640 found at the end can
        // only come from the stream.
        device.camera.values[QStringLiteral("Width")] = 320;
        width->updateValueFromDevice();
        ZJsonTreeReader reader(writer.toJson());
        // The reader has to follow the order of writing: the first child is the device's element,
        // the second the property's.
        QVERIFY(reader.nextChild());
        QVERIFY(device.readStream(&reader));
        QVERIFY(reader.nextChild());
        QCOMPARE(reader.tag(), QStringLiteral("property"));
        QVERIFY(width->readStreamThis(&reader));
        QCOMPARE(device.camera.values.value(QStringLiteral("Width")), QVariant(640));
        // Another property's element is not taken.
        QVERIFY(!device.getProperty("Height")->readStreamThis(&reader));
    }

    // The register hands the device back inside the device's own signal; the
    // device must outlive the emission and go exactly once.
    void removalThroughTheRegister()
    {
        Register deviceRegister;
        ZDeviceManager manager;
        manager.addRegister(&deviceRegister);
        QSignalSpy removedFromRegister(&deviceRegister, &ZDeviceRegister::deviceRemoved);
        QSignalSpy removedFromManager(&manager, &ZDeviceManager::deviceRemoved);
        const QList<ZDevice *> devices = manager.refreshDevices();
        QCOMPARE(devices.size(), 1);
        // The cast needs no check because this register creates nothing but CameraDevice objects.
        auto *device = static_cast<CameraDevice *>(devices.first());
        QPointer<ZDeviceProperty> property = device->getProperty("Width");
        QPointer<ZDevice> alive = device;

        device->unplug();
        // One removal, one signal at each level. The manager hears of it through the register and
        // not from the device.
        QCOMPARE(removedFromRegister.size(), 1);
        QCOMPARE(removedFromManager.size(), 1);
        QVERIFY(alive);
        QCOMPARE(device->camera.values.value(QStringLiteral("after")).toByteArray(), QByteArray("acA2440"));
        QVERIFY(!property); // released at once, while the device still stands
        QVERIFY(manager.devices().isEmpty());

        deviceRegister.removeAgain(device); // a second removal is ignored
        QCOMPARE(removedFromRegister.size(), 1);
        // The device is deleted with a deferred event. No event loop runs inside the test, so the
        // event is delivered by hand; until then the pointer used above stays valid.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!alive);
    }
};

// Creates a QCoreApplication, which event delivery relies on, but needs no display. The moc output
// is included below because classes with Q_OBJECT are defined in this source file.
QTEST_GUILESS_MAIN(tst_ZCdDevice)
#include "tst_zcd_device.moc"
