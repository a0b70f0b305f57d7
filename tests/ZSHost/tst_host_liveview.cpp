// The devices dock over the camera plug-in and its emulated cameras: a live
// view that follows the frames, started and stopped from the dock; exposure,
// gain and pixel format set from the dock; a camera removed while it
// streams; frames that arrive after the live view closed.

#include "HostTestSupport.h"

#include <Application.h>
#include <MainWindow.h>
#include <ZAppWideConfiguration.h>
#include <ZDevice.h>
#include <ZDeviceManager.h>
#include <ZDevicePropertyDouble.h>
#include <ZDevicePropertyEnum.h>
#include <ZDevicesDock.h>
#include <ZDocument.h>
#include <ZDocumentArea.h>
#include <ZDocumentScene.h>
#include <ZDocumentWindow.h>
#include <ZImage.h>
#include <ZLiveView.h>
#include <ZReportAction.h>

#include <pylon/PylonEmulator.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QGraphicsPixmapItem>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

namespace {

// Cameras to watch and stop, to unplug, one whose memory runs out while it
// streams and one that cannot start.
const char cameras[] = R"({
    "cameras": [
        { "deviceClass": "BaslerUsb", "serial": "L100", "model": "zs-live", "pixelFormat": "BayerBG8",
          "sensorWidth": 96, "sensorHeight": 64, "fps": 60 },
        { "deviceClass": "BaslerUsb", "serial": "L200", "model": "zs-unplug", "pixelFormat": "Mono8",
          "sensorWidth": 64, "sensorHeight": 48, "fps": 60 },
        { "deviceClass": "BaslerUsb", "serial": "L300", "model": "zs-nomemory", "pixelFormat": "Mono8",
          "sensorWidth": 64, "sensorHeight": 48, "fps": 60, "failAllocationAtFrame": 3 },
        { "deviceClass": "BaslerUsb", "serial": "L400", "model": "zs-nostart", "pixelFormat": "Mono8",
          "sensorWidth": 64, "sensorHeight": 48, "failStart": true }
    ]
})";

} // namespace

class tst_HostLiveView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void theDockListsTheCameras();
    void liveViewFollowsFramesAndStops();
    void imagesOfEveryLayout_data();
    void imagesOfEveryLayout();
    void propertiesFromTheDock();
    void reportNeverOfALiveView();
    void cameraRemovedWhileStreaming();
    void framesAfterCloseAreDropped();
    void streamErrorsAreShownInTheDock();

private:
    // Null when no camera has this serial, for instance after it was removed.
    ZDevice *device(const QByteArray &serial) const;
    // The camera's position in the device manager's list, used as its row in the dock. This holds
    // because both have the same order, which theDockListsTheCameras() checks.
    int row(const QByteArray &serial) const;

    std::unique_ptr<MainWindow> m_window;
};

void tst_HostLiveView::initTestCase()
{
    // The plug-in looks for camera descriptions beside the program, which
    // runs from a folder of its own.
    QFile file(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("host.pylonemu.json")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(cameras);
    file.close();
    Application::instance()->loadDevices(QFileInfo(QStringLiteral(ZS_CAMERA_PLUGIN)).absolutePath());
    Application::instance()->deviceManager()->waitForEnumeration();
    for (const std::string &error : PylonEmu::descriptionErrors())
        qWarning("%s", error.c_str());
    QVERIFY(device("L100"));
    QVERIFY(device("L200"));
}

void tst_HostLiveView::cleanupTestCase()
{
    QFile::remove(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("host.pylonemu.json")));
}

void tst_HostLiveView::init()
{
    m_window = std::make_unique<MainWindow>();
    m_window->setup();
}

// Deletes the window and then the objects waiting for deleteLater(), as no event loop runs here to
// do it. After that no camera may be left streaming, or it would carry over into the next test.
void tst_HostLiveView::cleanup()
{
    m_window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (ZDevice *d : Application::instance()->deviceManager()->devices())
        QVERIFY(!d->isStreaming());
}

ZDevice *tst_HostLiveView::device(const QByteArray &serial) const
{
    for (ZDevice *d : Application::instance()->deviceManager()->devices()) {
        if (d->serial() == serial)
            return d;
    }
    return nullptr;
}

int tst_HostLiveView::row(const QByteArray &serial) const
{
    const QList<ZDevice *> devices = Application::instance()->deviceManager()->devices();
    for (int i = 0; i < devices.size(); ++i) {
        if (devices.at(i)->serial() == serial)
            return i;
    }
    return -1;
}

void tst_HostLiveView::theDockListsTheCameras()
{
    ZDevicesDock *dock = m_window->devicesDock();
    QVERIFY(dock);
    const QList<ZDevice *> devices = Application::instance()->deviceManager()->devices();
    QCOMPARE(dock->list()->count(), devices.size());
    // Row i must name device i, so this checks the order as well as the presence.
    for (int i = 0; i < devices.size(); ++i)
        QVERIFY(dock->list()->item(i)->text().contains(QString::fromUtf8(devices.at(i)->serial())));
}

// Follows one live view through its whole life from the dock: open, stop, start again, ask for it
// a second time, close. The buttons are found by object name, so those names must stay as they are
// in the dock.
void tst_HostLiveView::liveViewFollowsFramesAndStops()
{
    ZDevicesDock *dock = m_window->devicesDock();
    dock->list()->setCurrentRow(row("L100"));
    ZDevice *camera = device("L100");
    QCOMPARE(dock->selectedDevice(), camera);
    dock->findChild<QPushButton *>(QStringLiteral("LiveViewButton"))->click();

    const QList<ZDocumentWindow *> windows = m_window->documentArea()->documentWindows();
    QCOMPARE(windows.size(), 1);
    ZLiveView *view = ZLiveView::of(windows.first()->document());
    QVERIFY(view);
    QCOMPARE(view->device(), camera);
    QVERIFY(camera->isStreaming());
    QVERIFY(windows.first()->windowTitle().contains(QStringLiteral("L100")));

    // The document's image, and so the scene's, follow the frames.
    QTRY_VERIFY_WITH_TIMEOUT(view->framesShown() >= 5, 30000);
    QCOMPARE(windows.first()->document()->image().size(), QSize(96, 64));
    QCOMPARE(windows.first()->scene()->imageItem()->pixmap().size(), QSize(96, 64));
    // A delivered frame need not be shown, but no frame can be shown that was not delivered.
    QVERIFY(view->framesShown() <= view->framesDelivered());
    // Colour after demosaicing.
    QVERIFY(!windows.first()->document()->image().isGrayscale());

    dock->findChild<QPushButton *>(QStringLiteral("StopButton"))->click();
    QVERIFY(!camera->isStreaming());
    // Lets frames that were already on their way when the camera stopped arrive before the count
    // is taken. The next 300 ms would bring about 18 frames at 60 per second, so a camera still
    // running would be noticed.
    QTest::qWait(100);
    const quint64 delivered = view->framesDelivered();
    QTest::qWait(300);
    QCOMPARE(view->framesDelivered(), delivered);

    dock->findChild<QPushButton *>(QStringLiteral("StartButton"))->click();
    QVERIFY(camera->isStreaming());
    QTRY_VERIFY_WITH_TIMEOUT(view->framesDelivered() > delivered, 30000);
    // The same window again, not a second one.
    dock->findChild<QPushButton *>(QStringLiteral("LiveViewButton"))->click();
    QCOMPARE(m_window->documentArea()->documentWindows().size(), 1);

    // Closing the live view stops the camera.
    windows.first()->close();
    // The window goes through the event loop; the deferred deletes after it are sent by hand so
    // that the check on the camera sees the final state.
    QTRY_VERIFY(m_window->documentArea()->documentWindows().isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!camera->isStreaming());
}

// Enum values travel as int, so the types need no registration with Qt's meta-type system. Layouts
// with 16 bits are expected as 8-bit images, and raw Bayer data as plain grey.
void tst_HostLiveView::imagesOfEveryLayout_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("qtFormat");
    QTest::newRow("grey 8") << int(ZDIP::CF_Grey) << int(ZDIP::CH_8U) << int(QImage::Format_Grayscale8);
    QTest::newRow("grey 16") << int(ZDIP::CF_Grey) << int(ZDIP::CH_16U) << int(QImage::Format_Grayscale8);
    QTest::newRow("BGR 8") << int(ZDIP::CF_BGR) << int(ZDIP::CH_8U) << int(QImage::Format_BGR888);
    QTest::newRow("BGR 16") << int(ZDIP::CF_BGR) << int(ZDIP::CH_16U) << int(QImage::Format_BGR888);
    QTest::newRow("raw Bayer as grey") << int(ZDIP::CF_BayerRG) << int(ZDIP::CH_8U) << int(QImage::Format_Grayscale8);
}

void tst_HostLiveView::imagesOfEveryLayout()
{
    QFETCH(int, format);
    QFETCH(int, channel);
    QFETCH(int, qtFormat);
    // Rows padded to 4 bytes, so a copy that ignores the stride shows.
    ZImage image(5, 3, ZDIP::ColorFormat(format), ZDIP::Channel(channel), 0, 4);
    // Samples per pixel: a BGR row has 5 * 3 = 15 values, a grey one 5. With 8-bit samples these
    // rows are padded to 16 and 8 bytes.
    const int samples = format == ZDIP::CF_BGR ? 3 : 1;
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5 * samples; ++x) {
            // At most 10 * 2 + 14 = 34, so it fits a byte, and a value copied from the wrong place
            // in a row or from the next row shows.
            const int value = 10 * y + x;
            // For 16 bits the value goes into the high byte: 23 is stored as 5888, whose high byte
            // is 23 again. The expected result is therefore the same for both depths.
            if (channel == ZDIP::CH_16U)
                reinterpret_cast<quint16 *>(image.scanLine(y))[x] = quint16(value << 8);
            else
                image.scanLine(y)[x] = uchar(value);
        }
    }
    const QImage shown = ZLiveView::toQImage(image);
    QCOMPARE(int(shown.format()), qtFormat);
    QCOMPARE(shown.size(), QSize(5, 3));
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5 * samples; ++x)
            QCOMPARE(int(shown.constScanLine(y)[x]), 10 * y + x);
    }
    // An empty image must give a null QImage.
    QVERIFY(ZLiveView::toQImage(ZImage()).isNull());
}

void tst_HostLiveView::reportNeverOfALiveView()
{
    ZDevicesDock *dock = m_window->devicesDock();
    ZDevice *camera = device("L100");
    QVERIFY(camera);
    ZReportAction *report = m_window->reportAction();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // A live view alone: nothing to report.
    QPointer<ZDocumentWindow> live = dock->openLiveView(camera);
    QVERIFY(live);
    m_window->documentArea()->setActiveSubWindow(live);
    QVERIFY(!report->reportedWindow());
    QVERIFY(!report->isEnabled());
    QVERIFY(!report->makeReport());

    // With an image document, the report is of the image, also while the
    // live view is the active window.
    m_window->openFiles({HostTest::sampleImage()});
    ZDocumentWindow *image = nullptr;
    for (ZDocumentWindow *window : m_window->documentArea()->documentWindows()) {
        if (window != live)
            image = window;
    }
    QVERIFY(image);
    QVERIFY(report->isEnabled());
    m_window->documentArea()->setActiveSubWindow(image);
    QCOMPARE(report->reportedWindow(), image);
    m_window->documentArea()->setActiveSubWindow(live);
    QCOMPARE(m_window->documentArea()->activeDocumentWindow(), live.data());
    QCOMPARE(report->reportedWindow(), image);
    live->close();
}

// Changes exposure, gain and pixel format through the dock's own controls and reads the result
// back, the last one while a live view is running.
void tst_HostLiveView::propertiesFromTheDock()
{
    ZDevicesDock *dock = m_window->devicesDock();
    dock->list()->setCurrentRow(row("L100"));
    ZDevice *camera = device("L100");
    auto *exposureBox = dock->findChild<QDoubleSpinBox *>(QStringLiteral("ExposureBox"));
    auto *gainBox = dock->findChild<QDoubleSpinBox *>(QStringLiteral("GainBox"));
    auto *formatBox = dock->findChild<QComboBox *>(QStringLiteral("PixelFormatBox"));
    QVERIFY(exposureBox->isEnabled());
    QVERIFY(gainBox->isEnabled());
    QVERIFY(formatBox->isEnabled());
    QVERIFY(formatBox->count() > 1);

    auto *exposure = qobject_cast<ZDevicePropertyDouble *>(camera->getProperty("ExposureTimeAbs"));
    QVERIFY(exposure);
    // Picks a value that differs from the present one, so that a write that never happens cannot
    // pass.
    const double wanted = exposure->value() == 2000.0 ? 3000.0 : 2000.0;
    exposureBox->setValue(wanted);
    // setValue() does not emit editingFinished(); the test sends it as Enter or a loss of focus
    // would.
    Q_EMIT exposureBox->editingFinished();
    QCOMPARE(exposure->value(), wanted);

    const double gainWanted = gainBox->value() + 1;
    gainBox->setValue(gainWanted);
    Q_EMIT gainBox->editingFinished();
    QCOMPARE(gainBox->value(), gainWanted);

    auto *format = qobject_cast<ZDevicePropertyEnum *>(camera->getProperty("PixelFormat"));
    QVERIFY(format);
    // Searched by part of the text, so the entry may contain more than the format's name.
    const int mono = formatBox->findText(QStringLiteral("Mono8"), Qt::MatchContains);
    QVERIFY2(mono >= 0, "the camera offers Mono8");
    // Also while the camera streams: the dock stops it for the change.
    dock->openLiveView(camera);
    QVERIFY(camera->isStreaming());
    formatBox->setCurrentIndex(mono);
    // Changing the index from code does not emit activated(), which stands for a choice by the
    // user.
    Q_EMIT formatBox->activated(mono);
    QCOMPARE(format->value(), formatBox->itemData(mono).toUuid());
    QVERIFY(camera->isStreaming());
    ZLiveView *view = dock->liveView(camera);
    QVERIFY(view);
    // Counted from after the change, so at least three more frames must be shown in the new
    // format. The image turning grey proves it took effect, since this camera gave colour before.
    const quint64 shown = view->framesShown();
    QTRY_VERIFY_WITH_TIMEOUT(view->framesShown() > shown + 2, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(view->document()->image().isGrayscale(), 30000);
}

// The camera vanishes while its frames are shown. Window, device object and dock entry must go by
// themselves, without a click in the dock.
void tst_HostLiveView::cameraRemovedWhileStreaming()
{
    ZDevicesDock *dock = m_window->devicesDock();
    ZDevice *camera = device("L200");
    // Becomes null when the device is deleted. The plain pointer must not be used after the
    // removal.
    QPointer<ZDevice> guarded(camera);
    QPointer<ZDocumentWindow> window = dock->openLiveView(camera);
    QVERIFY(window);
    ZLiveView *view = dock->liveView(camera);
    // Two shown frames make sure the stream is really running when the camera is pulled.
    QTRY_VERIFY_WITH_TIMEOUT(view->framesShown() >= 2, 30000);
    const int before = dock->list()->count();

    QVERIFY(PylonEmu::removeCamera("L200"));
    // The window closes and the camera goes from the dock; no frame reaches
    // the closed document.
    QTRY_VERIFY_WITH_TIMEOUT(!window, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!guarded, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(dock->list()->count(), before - 1, 30000);
    QVERIFY(m_window->documentArea()->documentWindows().isEmpty());
    // Keeps the event loop running a little longer, so that a late frame would do its damage
    // inside this test.
    QTest::qWait(100);
}

void tst_HostLiveView::framesAfterCloseAreDropped()
{
    ZDevicesDock *dock = m_window->devicesDock();
    ZDevice *camera = device("L100");
    QVERIFY(camera);
    int closedWhileStreaming = 0;
    // Close while frames are on their way, again and again: a frame posted
    // before the close must never reach the deleted document or scene.
    for (int round = 0; round < 5; ++round) {
        QPointer<ZDocumentWindow> window = dock->openLiveView(camera);
        QVERIFY(window);
        QPointer<ZLiveView> view = dock->liveView(camera);
        // One delivered frame proves that the camera streams and that more may already be queued.
        QTRY_VERIFY_WITH_TIMEOUT(view->framesDelivered() >= 1, 30000);
        // Counted in each round and compared at the end, so the test cannot pass with cameras that
        // had stopped before the close.
        if (camera->isStreaming())
            ++closedWhileStreaming;
        window->close();
        // Handles only the deferred deletes. Frames posted earlier stay in the queue while window
        // and view are already gone, which is the case this test is about.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!window);
        QVERIFY(!view);
        // Runs the event loop for about two frame times at 60 per second, so frames still queued
        // are handled before the next round.
        QTest::qWait(30);
    }
    QCOMPARE(closedWhileStreaming, 5);
    QVERIFY(!camera->isStreaming());
}

// A grab that cannot start, and one whose frames find no memory, end with
// their reason in the dock; the program goes on and the camera starts again.
void tst_HostLiveView::streamErrorsAreShownInTheDock()
{
    ZDevicesDock *dock = m_window->devicesDock();
    QVERIFY(dock->streamErrorText().isEmpty());
    dock->list()->setCurrentRow(row("L400"));
    dock->findChild<QPushButton *>(QStringLiteral("StartButton"))->click();
    QVERIFY(!device("L400")->isStreaming());
    QCOMPARE(dock->streamErrorText(),
             QStringLiteral("zs-nostart (L400): The grab engine could not be started (emulated fault)."));

    ZDevice *camera = device("L300");
    dock->list()->setCurrentRow(row("L300"));
    dock->findChild<QPushButton *>(QStringLiteral("LiveViewButton"))->click();
    ZLiveView *view = dock->liveView(camera);
    QVERIFY(view);
    QTRY_COMPARE_WITH_TIMEOUT(dock->streamErrorText(),
                              QStringLiteral("zs-nomemory (L300): The grab was ended: there is not enough memory "
                                             "for its frames."),
                              30000);
    QTRY_VERIFY_WITH_TIMEOUT(!camera->isStreaming(), 30000);
    // The frames before it were shown; the live view stays open.
    QCOMPARE(view->framesDelivered(), quint64(2));
    QCOMPARE(dock->liveView(camera), view);

    dock->findChild<QPushButton *>(QStringLiteral("StartButton"))->click();
    QVERIFY(camera->isStreaming());
    QVERIFY(dock->streamErrorText().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(view->framesDelivered() > 2, 30000);
    dock->findChild<QPushButton *>(QStringLiteral("StopButton"))->click();
    QVERIFY(!camera->isStreaming());
}

// The application sees only the program name and --test-mode; Qt Test gets the real arguments
// without that switch. Started with "-v2", the application gets two arguments and Qt Test the name
// and "-v2".
ZS_HOST_TEST_MAIN(tst_HostLiveView)
#include "tst_host_liveview.moc"
