// Devices listed off the manager's thread: they arrive one by one while that
// thread goes on with its events, end up on the manager's thread, and an
// unload ends a listing that is still running.
#include <ZDevice.h>
#include <ZDeviceManager.h>
#include <ZDeviceRegister.h>
#include <ZTestSlowRegister.h>

#include <QtCore/QPointer>
#include <QtCore/QSemaphore>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <atomic>

class tst_ZCdEnumeration : public QObject
{
    Q_OBJECT

private slots:
    void devicesArriveWhileTheThreadGoesOn()
    {
        ZTestSlowRegister deviceRegister(3);
        ZDeviceManager manager;
        manager.addRegister(&deviceRegister);
        QSignalSpy added(&manager, &ZDeviceManager::deviceAdded);
        QSignalSpy finished(&manager, &ZDeviceManager::enumerationFinished);

        manager.startEnumeration();
        QVERIFY(manager.isEnumerating());
        // The manager's thread answers while the register is busy.
        bool answered = false;
        QTimer::singleShot(0, this, [&answered] { answered = true; });
        QTRY_VERIFY(answered);
        QVERIFY(manager.devices().isEmpty());
        QVERIFY(manager.isEnumerating());

        // Each device shows as it is made, before the listing ends.
        deviceRegister.next.release();
        QTRY_COMPARE(manager.devices().size(), 1);
        QVERIFY(manager.isEnumerating());
        QCOMPARE(finished.size(), 0);
        ZDevice *first = manager.devices().first();
        QCOMPARE(first->serial(), QByteArray("1"));
        QCOMPARE(first->thread(), manager.thread());

        deviceRegister.next.release(2);
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(!manager.isEnumerating());
        QCOMPARE(added.size(), 3);
        QCOMPARE(manager.devices().size(), 3);
        for (ZDevice *device : manager.devices())
            QCOMPARE(device->thread(), manager.thread());
        QCOMPARE(deviceRegister.threads.loadRelaxed(), 1);
        // Nothing is listed twice: the same devices are not taken again.
        QCOMPARE(manager.devices().at(2)->serial(), QByteArray("3"));
    }

    void waitingTakesWhatWasFound()
    {
        ZTestSlowRegister deviceRegister(2);
        deviceRegister.next.release(2);
        ZDeviceManager manager;
        manager.addRegister(&deviceRegister);
        QSignalSpy finished(&manager, &ZDeviceManager::enumerationFinished);
        manager.startEnumeration();
        manager.waitForEnumeration();
        QCOMPARE(manager.devices().size(), 2);
        QCOMPARE(finished.size(), 1);
        QVERIFY(!manager.isEnumerating());
    }

    void unloadEndsARunningEnumeration()
    {
        ZTestSlowRegister deviceRegister(1000);
        ZDeviceManager manager;
        manager.addRegister(&deviceRegister);
        manager.startEnumeration();
        deviceRegister.next.release(2);
        QTRY_COMPARE(manager.devices().size(), 2);
        QPointer<ZDevice> device = manager.devices().first();
        // Returns although 998 devices were never let through.
        manager.unloadAll();
        QVERIFY(!device);
        QVERIFY(manager.devices().isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_ZCdEnumeration)
#include "tst_zcd_enumeration.moc"
