// Devices listed while the window is up: the window shows and answers
// before the last device is found, and the devices dock gets each device as
// it comes.

#include "HostTestSupport.h"

#include <Application.h>
#include <MainWindow.h>
#include <ZAppWideConfiguration.h>
#include <ZDevice.h>
#include <ZDeviceManager.h>
#include <ZDeviceRegister.h>
#include <ZDevicesDock.h>
#include <ZTestSlowRegister.h>

#include <QtCore/QSemaphore>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QListWidget>

class tst_HostDevices : public QObject
{
    Q_OBJECT

private slots:
    void windowAnswersWhileDevicesArrive()
    {
        ZTestSlowRegister deviceRegister(3, "S");
        ZDeviceManager *manager = Application::instance()->deviceManager();
        manager->addRegister(&deviceRegister);
        manager->startEnumeration();

        MainWindow window;
        window.setup();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ZDevicesDock *dock = window.devicesDock();
        QVERIFY(manager->isEnumerating());
        QCOMPARE(dock->list()->count(), 0);
        // Events reach the window meanwhile.
        bool answered = false;
        QTimer::singleShot(0, &window, [&answered] { answered = true; });
        QTRY_VERIFY(answered);

        deviceRegister.next.release();
        QTRY_COMPARE(dock->list()->count(), 1);
        QVERIFY(manager->isEnumerating());
        QVERIFY(dock->list()->item(0)->text().contains(QStringLiteral("S1")));
        QCOMPARE(dock->selectedDevice(), manager->devices().first());

        deviceRegister.next.release(2);
        QTRY_VERIFY(!manager->isEnumerating());
        QCOMPARE(dock->list()->count(), 3);
        for (int i = 0; i < 3; ++i)
            QVERIFY(dock->list()->item(i)->text().contains(QStringLiteral("S%1").arg(i + 1)));
        // The register goes before the manager does.
        manager->unloadAll();
    }
};

ZS_HOST_TEST_MAIN(tst_HostDevices)
#include "tst_host_devices.moc"
