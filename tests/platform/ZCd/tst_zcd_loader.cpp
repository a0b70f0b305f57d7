#include <ZDevice.h>
#include <ZDeviceManager.h>
#include <ZDeviceRegister.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

class tst_ZCdLoader : public QObject
{
    Q_OBJECT

private slots:
    void loadsDeviceRegistersFromAFolder()
    {
        ZDeviceManager manager;
        QCOMPARE(manager.loadDevicePlugins(QStringLiteral(ZCD_TEST_DEVICES_DIR)), 1);
        // The other two libraries are refused with a reason each.
        const QStringList errors = manager.errors();
        QCOMPARE(errors.size(), 2);
        QVERIFY(errors.filter(QStringLiteral("ZCdTestOtherPlugin")).first().contains(QStringLiteral("not a device register")));
        QCOMPARE(errors.filter(QStringLiteral("ZCdTestNotAPlugin")).size(), 1);
        // Its metadata was read without running any of its code.
        QVERIFY(!qEnvironmentVariableIsSet("ZCD_TEST_NOT_A_PLUGIN_LOADED"));

        QCOMPARE(manager.registers().size(), 1);
        QPointer<ZDeviceRegister> deviceRegister = manager.registers().first();
        QCOMPARE(deviceRegister->id(), QByteArray("TestDeviceRegister"));
        QVERIFY(deviceRegister->qt_metacast(ZDeviceRegister_iid));

        QSignalSpy added(&manager, &ZDeviceManager::deviceAdded);
        const QList<ZDevice *> devices = manager.refreshDevices();
        QCOMPARE(devices.size(), 2);
        QCOMPARE(added.size(), 2);
        QCOMPARE(devices.first()->deviceId(false), QByteArray("Emu_1"));
        QCOMPARE(devices.first()->deviceId(true), QByteArray("ZTestPluginDevice:Emu_1"));
        QVERIFY(manager.refreshDevices().isEmpty()); // nothing new

        // Removal through the register, inside the device's own signal.
        QPointer<ZDevice> first = devices.at(0);
        QPointer<ZDevice> second = devices.at(1);
        QSignalSpy removed(&manager, &ZDeviceManager::deviceRemoved);
        QVERIFY(QMetaObject::invokeMethod(first, "simulateRemoval"));
        QCOMPARE(removed.size(), 1);
        QCOMPARE(manager.devices(), QList<ZDevice *>{second.data()});
        QVERIFY(first); // deleted from the event loop, not inside the signal
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first);

        // Unloading deletes the devices before the plug-in code goes.
        manager.unloadAll();
        QVERIFY(!second);
        QVERIFY(!deviceRegister);
        QVERIFY(manager.registers().isEmpty());
    }

    void pendingRemovalIsDeletedBeforeUnload()
    {
        QPointer<ZDevice> device;
        {
            ZDeviceManager manager;
            QCOMPARE(manager.loadDevicePlugins(QStringLiteral(ZCD_TEST_DEVICES_DIR)), 1);
            const QList<ZDevice *> devices = manager.refreshDevices();
            QCOMPARE(devices.size(), 2);
            device = devices.first();
            QVERIFY(QMetaObject::invokeMethod(device, "simulateRemoval"));
            QVERIFY(device); // its deletion is still pending
        }
        // The scope ended without unloadAll and without event delivery, so the manager's
        // destructor itself must have deleted the device that was still waiting.
        QVERIFY(!device);
        // The posted deletion of the gone device must be harmless.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void missingFolder()
    {
        ZDeviceManager manager;
        QCOMPARE(manager.loadDevicePlugins(QStringLiteral(ZCD_TEST_DEVICES_DIR "/missing")), 0);
        // A folder that does not exist leaves one error behind, and the manager can still be
        // refreshed.
        QCOMPARE(manager.errors().size(), 1);
        QVERIFY(manager.refreshDevices().isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_ZCdLoader)
#include "tst_zcd_loader.moc"
