// The plug-in loaded the way the framework loads it: from a devices folder
// through QPluginLoader, with its cameras described in a file beside the
// program.
#include <ZDevice.h>
#include <ZDeviceManager.h>
#include <ZDeviceRegister.h>
#include <ZImage.h>

#include <pylon/PylonEmulator.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonObject>
#include <QtCore/QPluginLoader>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

// Copies the plug-in into a temporary devices folder, loads it through QPluginLoader and later
// through a ZDeviceManager, and checks the cameras that come out of it. The tests depend on their
// order: initTestCase() makes the copy, the instance test leaves a second register object alive,
// the camera test uses it, and cleanupTestCase() deletes it. The framework test works with its own
// copy and folder. Emulator counters show when the camera library is started and ended.
class TestLoader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void metadata();
    void oneInstanceUntilDeleted();
    void camerasFromTheDescriptionFile();
    void frameworkLoadsTheDevicesFolder();
    void cleanupTestCase();

private:
    // Declared before the loader and so destroyed after it: the folder with the plug-in file is
    // removed last.
    QTemporaryDir m_dir;
    QString m_plugin;
    QPluginLoader m_loader;
};

void TestLoader::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("devices")));
    m_plugin = m_dir.filePath(QStringLiteral("devices/ZPylonDevice.so"));
    QVERIFY(QFile::copy(QStringLiteral(ZP_PLUGIN_FILE), m_plugin));
    m_loader.setFileName(m_plugin);
}

void TestLoader::metadata()
{
    // Read from the file without creating the plug-in's object, so a host can identify the plug-in
    // first.
    const QJsonObject meta = m_loader.metaData();
    QCOMPARE(meta.value(QStringLiteral("IID")).toString(), QStringLiteral("devices.pylondevice"));
    QCOMPARE(meta.value(QStringLiteral("className")).toString(), QStringLiteral("ZPDeviceRegister"));
    QVERIFY(meta.value(QStringLiteral("MetaData")).toObject().isEmpty());
}

void TestLoader::oneInstanceUntilDeleted()
{
    // The counters are compared with their values at the start, as earlier use may have raised
    // them.
    const int initialized = PylonEmu::counters().initialize;
    QObject *first = m_loader.instance();
    QVERIFY2(first, qPrintable(m_loader.errorString()));
    QCOMPARE(first->metaObject()->className(), "ZPDeviceRegister");
    QVERIFY(qobject_cast<ZDeviceRegister *>(first));
    QVERIFY(first->qt_metacast("zcd.device_register/1.0"));
    // QPluginLoader keeps one root object per plug-in and hands it out again, so nothing is
    // initialized a second time.
    QCOMPARE(m_loader.instance(), first);
    QCOMPARE(PylonEmu::counters().initialize, initialized + 1);
    QCOMPARE(qgetenv("GENICAM_GENTL64_PATH"), QCoreApplication::applicationDirPath().toLocal8Bit());

    const int terminated = PylonEmu::counters().terminate;
    QPointer<QObject> guard(first);
    delete first;
    QVERIFY(guard.isNull());
    // The register ends the library in its destructor; with the object gone, the next instance()
    // makes a new one and initializes again, hence + 2 in total.
    QCOMPARE(PylonEmu::counters().terminate, terminated + 1);
    QObject *second = m_loader.instance();
    QVERIFY(second);
    QCOMPARE(PylonEmu::counters().initialize, initialized + 2);
}

void TestLoader::camerasFromTheDescriptionFile()
{
    auto *reg = qobject_cast<ZDeviceRegister *>(m_loader.instance());
    QVERIFY(reg);
    const QList<ZDevice *> devices = reg->aliveDevices();
    QStringList ids;
    for (ZDevice *d : devices)
        ids << QString::fromLatin1(d->deviceId(false));
    // The other vendor's camera is not offered.
    QCOMPARE(ids, (QStringList{"file-usb_F100", "file-gige_F200"}));

    ZDevice *usb = devices.at(0);
    QList<ZImage> frames;
    // Frames arrive queued on this thread; the context ends their delivery
    // with this function.
    QObject context;
    connect(usb, &ZImageSource::imageReady, &context, [&](const ZImage &image) { frames << image; });
    QVERIFY(usb->startStream());
    // Runs the event loop while waiting, without which queued frames would not be delivered. The
    // timeout is an upper limit; the wait ends with the third frame.
    QTRY_VERIFY_WITH_TIMEOUT(frames.size() >= 3, 20000);
    QVERIFY(usb->stopStream());
    QCOMPARE(frames.first().width(), 32);
    QCOMPARE(frames.first().height(), 24);
    QCOMPARE(int(frames.first().colorFormat()), 1);
    // The caller owns the devices from aliveDevices() and deletes them.
    qDeleteAll(devices);
}

void TestLoader::frameworkLoadsTheDevicesFolder()
{
    // A program folder of its own, as the framework finds it.
    QTemporaryDir program;
    QVERIFY(program.isValid());
    QVERIFY(QDir(program.path()).mkdir(QStringLiteral("devices")));
    QVERIFY(QFile::copy(QStringLiteral(ZP_PLUGIN_FILE), program.filePath(QStringLiteral("devices/ZPylonDevice.so"))));

    ZDeviceManager manager;
    QCOMPARE(manager.loadDevicePlugins(program.filePath(QStringLiteral("devices"))), 1);
    QVERIFY2(manager.errors().isEmpty(), qPrintable(manager.errors().join('\n')));
    const QList<ZDevice *> devices = manager.refreshDevices();
    QCOMPARE(devices.size(), 2);

    // An unplugged camera leaves the framework through the register.
    QSignalSpy removed(&manager, &ZDeviceManager::deviceRemoved);
    QVERIFY(PylonEmu::removeCamera("F200"));
    QTRY_COMPARE_WITH_TIMEOUT(removed.count(), 1, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(manager.devices().size(), 1, 20000);
    QCOMPARE(manager.devices().first()->serial(), QByteArray("F100"));
    // Unloads while the program folder still exists.
    manager.unloadAll();
}

void TestLoader::cleanupTestCase()
{
    // If no object is left, instance() creates one first; either way the register is deleted
    // before the program ends.
    delete m_loader.instance();
}

QTEST_GUILESS_MAIN(TestLoader)
#include "tst_loader.moc"
