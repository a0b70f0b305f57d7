// The grab thread and the hand-off queue against emulated cameras: frames and
// their chunks, the drop policy against a blocked consumer, stop and restart,
// many start/stop cycles, failing and removed cameras. Every test runs under a
// watchdog.
#include "PylonTestSupport.h"

#include <ZPDevice.h>

#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

using namespace zptest;

namespace {

// Receives frames on the hand-off thread; can hold that thread inside the
// handler until released.
class Collector
{
public:
    explicit Collector(ZDevice *device)
    {
        QObject::connect(device, &ZImageSource::imageReady, device,
                         [this](const ZImage &image) { onFrame(image); }, Qt::DirectConnection);
    }
    void close()
    {
        QMutexLocker l(&m_mutex);
        m_open = false;
    }
    void open()
    {
        QMutexLocker l(&m_mutex);
        m_open = true;
        m_cond.wakeAll();
    }
    bool waitEntered(int ms)
    {
        QMutexLocker l(&m_mutex);
        QDeadlineTimer deadline(ms);
        while (!m_inside)
            if (!m_cond.wait(&m_mutex, deadline))
                return false;
        return true;
    }
    int count() const
    {
        QMutexLocker l(&m_mutex);
        return int(m_frames.size());
    }
    QList<ZImage> frames() const
    {
        QMutexLocker l(&m_mutex);
        return m_frames;
    }
    QList<int> numbers() const
    {
        QList<int> n;
        for (const ZImage &f : frames())
            n << f.metaInformation().value(QStringLiteral("ChunkFramecounter")).toInt();
        return n;
    }

private:
    void onFrame(const ZImage &image)
    {
        QMutexLocker l(&m_mutex);
        m_frames.append(image);
        m_inside = true;
        m_cond.wakeAll();
        while (!m_open)
            m_cond.wait(&m_mutex);
        m_inside = false;
    }

    mutable QMutex m_mutex;
    QWaitCondition m_cond;
    QList<ZImage> m_frames;
    bool m_open = true;
    bool m_inside = false;
};

QList<int> range(int from, int to)
{
    QList<int> r;
    for (int i = from; i <= to; ++i)
        r << i;
    return r;
}

} // namespace

class TestGrab : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { m_session = std::make_unique<EmuSession>(); }
    void cleanup() { m_session.reset(); }
    void framesCarryColourAndChunks();
    void fullQueueDropsNewFrames();
    void restartDeliversNoStaleFrames();
    void thousandStartStopCycles();
    void frameRateNodePacesTheStream_data();
    void frameRateNodePacesTheStream();
    void freeRunIsPacedByTheBufferPool();
    void failedGrabsAreSkipped();
    void removedCameraBacksOff_data();
    void removedCameraBacksOff();
    void startFailureLeavesThreadStopped();
    void buffersOverTheLimitAreRefusedAtStart();
    void failedAllocationEndsTheGrab();
    void stopFailureStillEndsTheGrabThread();
    void stopFromTheFrameHandler();
    void silentCameraKeepsWaitingQuietly();

private:
    std::unique_ptr<EmuSession> m_session;
};

void TestGrab::framesCarryColourAndChunks()
{
    Watchdog dog(60, "framesCarryColourAndChunks");
    PylonEmu::CameraDescription d = camera("G1");
    d.fps = 200;
    d.frameLimit = 3;
    PylonEmu::addCamera(d);
    std::unique_ptr<ZPDevice> device(makeDevice("G1"));
    Collector frames(device.get());
    QVERIFY(device->startStream());
    QVERIFY(waitFor([&] { return frames.count() == 3; }));
    QVERIFY(device->stopStream());

    const QList<ZImage> list = frames.frames();
    for (int i = 0; i < list.size(); ++i) {
        const ZImage &f = list.at(i);
        // Raw Bayer frames go on as colour.
        QCOMPARE(int(f.colorFormat()), 1);
        QCOMPARE(int(f.channel()), 0);
        QCOMPARE(f.width(), 64);
        QCOMPARE(f.height(), 48);
        const ZImage::MetaInformation meta = f.metaInformation();
        QCOMPARE(meta.value("ChunkFramecounter"), QVariant(i + 1));
        // The frame's number is in its pixels as well.
        const auto view = f.constBgr8();
        const auto green = [&](unsigned x, unsigned y) { return unsigned(view.at(int(x), int(y)).g); };
        QCOMPARE(PylonEmu::readFrameNumber(green, 64, 48, 255), std::uint32_t(i + 1));
        // The scene's red, green and blue stay apart at every pixel, so a
        // wrong layout would show anywhere.
        for (int y = 20; y < 46; ++y)
            for (int x = 0; x < 62; ++x) {
                const ZDIP::Bgr8 p = view.at(x, y);
                QVERIFY2(p.r > p.g + 10 && p.g > p.b + 10, qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
            }
        QCOMPARE(meta.value("ChunkExposureTime").metaType(), QMetaType::fromType<double>());
        QCOMPARE(meta.value("ChunkExposureTime").toDouble(), 1000.0);
        QCOMPARE(meta.value("ChunkPixelFormat"), QVariant(QStringLiteral("BayerBG8")));
        QVERIFY(!meta.contains("ChunkPayloadCRC16")); // invisible
        QVERIFY(!meta.contains("ChunkTriggerCounter")); // write-only
        if (i > 0) {
            // Time stamps (cut to 32 bits) are exposure starts on a clock at
            // the frame period, 5 ms here: the gap is a whole number of them
            // (more than one only where a loaded machine held the camera up).
            const quint32 gap = quint32(meta.value("ChunkTimestamp").toInt())
                - quint32(list.at(i - 1).metaInformation().value("ChunkTimestamp").toInt());
            QVERIFY2(gap >= 5000000u && gap % 5000000u == 0, qPrintable(QString::number(gap)));
        }
    }
    // The scene moves: below the number, consecutive frames differ.
    QVERIFY(std::memcmp(list.at(0).constScanLine(30), list.at(1).constScanLine(30), 64 * 3) != 0);
}

void TestGrab::fullQueueDropsNewFrames()
{
    Watchdog dog(60, "fullQueueDropsNewFrames");
    PylonEmu::CameraDescription d = camera("G2");
    d.manualFrames = true;
    PylonEmu::addCamera(d);
    std::unique_ptr<ZPDevice> device(makeDevice("G2"));
    Collector frames(device.get());
    frames.close();
    QVERIFY(device->startStream());

    PylonEmu::produceFrames("G2", 1);
    QVERIFY(frames.waitEntered(30000)); // frame 1 is held in the handler
    PylonEmu::produceFrames("G2", 39);
    ZPGrabThread *grab = device->grabThread();
    QVERIFY(waitFor([&] { return grab->framesPushed() == 40; }));
    QCOMPARE(grab->invoker()->queuedCount(), 10);
    QCOMPARE(grab->framesDropped(), quint64(29));

    frames.open();
    QVERIFY(waitFor([&] { return frames.count() == 11; }));
    QTest::qWait(100);
    // The one in the handler, the ten queued behind it; the rest dropped.
    QCOMPARE(frames.numbers(), range(1, 11));
    QVERIFY(device->stopStream());
}

void TestGrab::restartDeliversNoStaleFrames()
{
    Watchdog dog(60, "restartDeliversNoStaleFrames");
    PylonEmu::CameraDescription d = camera("G3");
    d.manualFrames = true;
    PylonEmu::addCamera(d);
    std::unique_ptr<ZPDevice> device(makeDevice("G3"));
    Collector frames(device.get());
    frames.close();
    QVERIFY(device->startStream());
    PylonEmu::produceFrames("G3", 1);
    QVERIFY(frames.waitEntered(30000));
    PylonEmu::produceFrames("G3", 5);
    QVERIFY(waitFor([&] { return device->grabThread()->framesPushed() == 6; }));

    // Stop while frames 2 to 6 wait behind the held one.
    bool stopped = false;
    std::thread stopper([&] { stopped = device->tryStopStream(); });
    QVERIFY(waitFor([&] { return !device->grabThread()->invoker()->isThreadRunned(); }));
    frames.open();
    stopper.join();
    QVERIFY(stopped);
    QCOMPARE(frames.numbers(), QList<int>{1});

    // The next stream, at another size, starts with its own frames.
    GenApi::CIntegerPtr(device->GetNodeMap().GetNode("Width"))->SetValue(32);
    QVERIFY(device->startStream());
    PylonEmu::produceFrames("G3", 1);
    QVERIFY(waitFor([&] { return frames.count() == 2; }));
    QTest::qWait(100);
    QCOMPARE(frames.numbers(), (QList<int>{1, 7}));
    QCOMPARE(frames.frames().last().width(), 32);
    QVERIFY(device->stopStream());
}

void TestGrab::thousandStartStopCycles()
{
    Watchdog dog(200, "thousandStartStopCycles");
    PylonEmu::CameraDescription d = camera("G4");
    d.fps = 1000;
    d.sensorWidth = 16;
    d.sensorHeight = 16;
    PylonEmu::addCamera(d);
    std::unique_ptr<ZPDevice> device(makeDevice("G4"));
    Collector frames(device.get());
    LogCapture log;
    for (int i = 0; i < 1000; ++i) {
        QVERIFY(device->tryStartStream());
        // Some cycles stop at once (the hand-off thread waiting on an empty
        // queue), others while frames flow.
        if (i % 4 == 3) {
            const int before = frames.count();
            QVERIFY(waitFor([&] { return frames.count() > before; }));
        }
        QVERIFY(device->tryStopStream());
        QVERIFY(!device->grabThread()->isRunning());
        QVERIFY(!device->grabThread()->invoker()->isRunning());
    }
    QVERIFY(frames.count() >= 250);
    // A stop is no failure: the retrievals it ends log nothing.
    QVERIFY2(!log.contains("Exception"), qPrintable(log.lines().filter("Exception").mid(0, 3).join('\n')));
}

void TestGrab::frameRateNodePacesTheStream_data()
{
    QTest::addColumn<double>("describedFps");
    QTest::addColumn<double>("nodeFps");  // set through the node before the stream; 0 leaves it
    QTest::addColumn<double>("exposureUs");
    QTest::addColumn<quint32>("periodNs");
    QTest::newRow("described rate") << 200.0 << 0.0 << 1000.0 << quint32(5000000);
    QTest::newRow("node rate") << 200.0 << 50.0 << 1000.0 << quint32(20000000);
    // No exposure overlaps the next: a long one slows the stream down.
    QTest::newRow("exposure bound") << 1000.0 << 0.0 << 8000.0 << quint32(8000000);
}

void TestGrab::frameRateNodePacesTheStream()
{
    QFETCH(double, describedFps);
    QFETCH(double, nodeFps);
    QFETCH(double, exposureUs);
    QFETCH(quint32, periodNs);
    Watchdog dog(60, "frameRateNodePacesTheStream");
    PylonEmu::CameraDescription d = camera("G11");
    d.fps = describedFps;
    d.frameLimit = 4;
    PylonEmu::addCamera(d);
    std::unique_ptr<ZPDevice> device(makeDevice("G11"));
    if (nodeFps > 0)
        GenApi::CFloatPtr(device->GetNodeMap().GetNode("AcquisitionFrameRateAbs"))->SetValue(nodeFps);
    GenApi::CFloatPtr(device->GetNodeMap().GetNode("ExposureTimeAbs"))->SetValue(exposureUs);
    Collector frames(device.get());
    QVERIFY(device->startStream());
    QVERIFY(waitFor([&] { return frames.count() == 4; }));
    QVERIFY(device->stopStream());
    // Exposure starts lie on a grid of the period (a loaded machine may
    // skip a point of it, never leave it).
    const QList<ZImage> list = frames.frames();
    for (int i = 1; i < list.size(); ++i) {
        const quint32 gap = quint32(list.at(i).metaInformation().value("ChunkTimestamp").toInt())
            - quint32(list.at(i - 1).metaInformation().value("ChunkTimestamp").toInt());
        QVERIFY2(gap >= periodNs && gap % periodNs == 0, qPrintable(QString::number(gap)));
    }
}

void TestGrab::freeRunIsPacedByTheBufferPool()
{
    // Frame rate 0 and the shortest exposure: as fast as the grab thread
    // frees buffers. Nothing is lost at the camera, and it makes no more
    // frames than were taken from it (plus its pool of 50).
    Watchdog dog(60, "freeRunIsPacedByTheBufferPool");
    PylonEmu::CameraDescription d = camera("G12");
    d.fps = 0;
    PylonEmu::addCamera(d);
    std::unique_ptr<ZPDevice> device(makeDevice("G12"));
    QVERIFY(!GenApi::CBooleanPtr(device->GetNodeMap().GetNode("AcquisitionFrameRateEnable"))->GetValue());
    GenApi::CFloatPtr(device->GetNodeMap().GetNode("ExposureTimeAbs"))->SetValue(20.0);
    std::atomic<int> seen{0};
    QObject::connect(device.get(), &ZImageSource::imageReady, device.get(), [&](const ZImage &) { ++seen; },
                     Qt::DirectConnection);
    QVERIFY(device->startStream());
    QVERIFY(waitFor([&] { return seen.load() >= 50; }));
    QTest::qWait(300);
    QVERIFY(device->stopStream());
    const PylonEmu::StreamStats stats = PylonEmu::streamStats("G12");
    QCOMPARE(stats.lostAtCamera, quint64(0));
    QVERIFY(stats.retrieved >= 50);
    QVERIFY2(stats.produced <= stats.retrieved + 50, qPrintable(QStringLiteral("%1 made, %2 taken").arg(stats.produced).arg(stats.retrieved)));
}

void TestGrab::failedGrabsAreSkipped()
{
    Watchdog dog(60, "failedGrabsAreSkipped");
    PylonEmu::CameraDescription d = camera("G5");
    d.fps = 200;
    d.frameLimit = 9;
    d.failEvery = 3;
    PylonEmu::addCamera(d);
    std::unique_ptr<ZPDevice> device(makeDevice("G5"));
    Collector frames(device.get());
    LogCapture log;
    QVERIFY(device->startStream());
    QVERIFY(waitFor([&] { return frames.count() == 6 && log.count("Grab failed:") == 3; }));
    QVERIFY(device->stopStream());
    QCOMPARE(frames.numbers(), (QList<int>{1, 2, 4, 5, 7, 8}));
    QVERIFY(log.contains("incompletely grabbed"));
}

void TestGrab::removedCameraBacksOff_data()
{
    QTest::addColumn<bool>("emptyWhenStopped");
    QTest::addColumn<QString>("logged");
    // The SDK may raise on every retrieval from a removed camera, or return
    // at once without a result.
    QTest::newRow("retrieval raises") << false << QStringLiteral("Exception:");
    QTest::newRow("retrieval returns nothing") << true << QString();
}

void TestGrab::removedCameraBacksOff()
{
    QFETCH(bool, emptyWhenStopped);
    QFETCH(QString, logged);
    Watchdog dog(90, "removedCameraBacksOff");
    PylonEmu::CameraDescription d = camera("G6");
    d.fps = 100;
    d.emptyWhenStopped = emptyWhenStopped;
    PylonEmu::addCamera(d);
    std::unique_ptr<ZPDevice> device(makeDevice("G6"));
    QSignalSpy removed(device.get(), &ZPDevice::removed);
    Collector frames(device.get());
    QVERIFY(device->startStream());
    QVERIFY(waitFor([&] { return frames.count() > 0; }));

    LogCapture log;
    const auto calls = [] { return PylonEmu::streamStats("G6").retrieveCalls; };
    QVERIFY(PylonEmu::removeCamera("G6"));
    QVERIFY(waitFor([&] { return removed.count() == 1; }));
    // Every retrieval now fails at once; the loop waits between attempts
    // instead of spinning (which makes thousands of calls a second). Counted
    // from the first failure, so a slow machine cannot make it look quiet.
    if (!logged.isEmpty())
        QVERIFY(waitFor([&] { return log.count(logged) >= 1; }));
    const quint64 first = calls();
    QTest::qWait(1000);
    const quint64 attempts = calls() - first;
    QVERIFY2(attempts <= 40, qPrintable(QString::number(attempts)));
    // The same failure, retried: logged once, not once per retry.
    if (!logged.isEmpty())
        QCOMPARE(log.count(logged), 1);
    QVERIFY(device->tryStopStream());
    QVERIFY(!device->grabThread()->isRunning());
}

void TestGrab::startFailureLeavesThreadStopped()
{
    Watchdog dog(30, "startFailureLeavesThreadStopped");
    PylonEmu::CameraDescription d = camera("G7");
    d.failStart = true;
    PylonEmu::addCamera(d);
    std::unique_ptr<ZPDevice> device(makeDevice("G7"));
    LogCapture log;
    QVERIFY(!device->tryStartStream());
    QVERIFY(log.contains("Exception while start stream:"));
    QVERIFY(log.contains("OnGrabError:"));
    QVERIFY(!device->grabThread()->isThreadRunned());
    QVERIFY(!device->grabThread()->isRunning());
}

// A camera added without a description file: its buffers would take
// 12.5 GiB; the start is refused before any is made, and says why.
void TestGrab::buffersOverTheLimitAreRefusedAtStart()
{
    Watchdog dog(30, "buffersOverTheLimitAreRefusedAtStart");
    PylonEmu::CameraDescription d = camera("G20");
    d.pixelFormat = Pylon::PixelType_Mono8;
    d.sensorWidth = 16384;
    d.sensorHeight = 16384;
    PylonEmu::addCamera(d);
    std::unique_ptr<ZPDevice> device(makeDevice("G20"));
    QSignalSpy errors(device.get(), &ZDevice::streamError);
    QVERIFY(!device->startStream());
    QVERIFY(!device->isStreaming());
    QVERIFY(!device->grabThread()->isRunning());
    QCOMPARE(errors.count(), 1);
    QCOMPARE(device->lastStreamError(),
             QStringLiteral("The frame buffers of the grab (50 of 16384 x 16384 Mono8, 12800 MiB) are over the "
                            "frame-buffer limit of 1 GiB."));
    // Within the limit it starts.
    GenApi::CIntegerPtr(device->GetNodeMap().GetNode("Width"))->SetValue(64);
    GenApi::CIntegerPtr(device->GetNodeMap().GetNode("Height"))->SetValue(48);
    Collector frames(device.get());
    QVERIFY(device->startStream());
    QVERIFY(device->lastStreamError().isEmpty());
    QVERIFY(waitFor([&] { return frames.count() > 0; }));
    QVERIFY(device->stopStream());
}

// A frame whose buffer cannot be allocated ends that grab with an error the
// framework hears of, and the process goes on.
void TestGrab::failedAllocationEndsTheGrab()
{
    Watchdog dog(60, "failedAllocationEndsTheGrab");
    PylonEmu::CameraDescription d = camera("G21");
    d.fps = 100;
    d.failAllocationAtFrame = 4;
    PylonEmu::addCamera(d);
    std::unique_ptr<ZPDevice> device(makeDevice("G21"));
    Collector frames(device.get());
    QSignalSpy errors(device.get(), &ZDevice::streamError);
    QSignalSpy streaming(device.get(), &ZDevice::streamingChanged);
    QVERIFY(device->startStream());
    QVERIFY(waitFor([&] { return !device->isStreaming(); }));
    QCOMPARE(errors.count(), 1);
    QCOMPARE(device->lastStreamError(),
             QStringLiteral("The grab was ended: there is not enough memory for its frames."));
    QCOMPARE(streaming.count(), 2);
    QVERIFY(!device->IsGrabbing());
    QVERIFY(!device->grabThread()->isRunning());
    QCOMPARE(frames.numbers(), range(1, 3));

    // The camera starts again afterwards, and the error is gone.
    QVERIFY(device->startStream());
    QVERIFY(device->lastStreamError().isEmpty());
    QVERIFY(device->stopStream());
}

void TestGrab::stopFailureStillEndsTheGrabThread()
{
    Watchdog dog(60, "stopFailureStillEndsTheGrabThread");
    PylonEmu::CameraDescription d = camera("G9");
    d.fps = 100;
    d.failStop = true;
    PylonEmu::addCamera(d);
    std::unique_ptr<ZPDevice> device(makeDevice("G9"));
    Collector frames(device.get());
    QVERIFY(device->tryStartStream());
    QVERIFY(waitFor([&] { return frames.count() > 0; }));
    LogCapture log;
    // pylon's stop fails: reported as such, and neither thread is left
    // retrying the camera.
    QVERIFY(!device->tryStopStream());
    QVERIFY(log.contains("Exception while stop stream:"));
    QVERIFY(!device->grabThread()->isRunning());
    QVERIFY(!device->grabThread()->invoker()->isRunning());
}

void TestGrab::stopFromTheFrameHandler()
{
    // A consumer that wants one frame stops the stream from inside the
    // handler, on the hand-off thread; neither that nor a later start hangs.
    Watchdog dog(60, "stopFromTheFrameHandler");
    PylonEmu::CameraDescription d = camera("G10");
    d.fps = 200;
    PylonEmu::addCamera(d);
    std::unique_ptr<ZPDevice> device(makeDevice("G10"));
    std::atomic<int> seen{0};
    std::atomic<bool> stopped{false};
    ZPDevice *dev = device.get();
    QObject::connect(dev, &ZImageSource::imageReady, dev, [&](const ZImage &) {
        if (seen.fetch_add(1) == 0)
            stopped = dev->tryStopStream();
    }, Qt::DirectConnection);
    QVERIFY(device->tryStartStream());
    QVERIFY(waitFor([&] { return stopped.load(); }));
    ZPGrabThread *grab = device->grabThread();
    QVERIFY(waitFor([&] { return !grab->isRunning() && !grab->invoker()->isRunning(); }));
    QCOMPARE(seen.load(), 1);

    QVERIFY(device->tryStartStream());
    QVERIFY(waitFor([&] { return seen.load() > 1; }));
    QVERIFY(device->tryStopStream());
    QVERIFY(!grab->isRunning());
}

void TestGrab::silentCameraKeepsWaitingQuietly()
{
    Watchdog dog(30, "silentCameraKeepsWaitingQuietly");
    PylonEmu::CameraDescription d = camera("G8");
    d.manualFrames = true; // and none are asked for
    PylonEmu::addCamera(d);
    std::unique_ptr<ZPDevice> device(makeDevice("G8"));
    Collector frames(device.get());
    LogCapture log;
    QVERIFY(device->startStream());
    QTest::qWait(1500); // more than one retrieval time-out
    QVERIFY(device->grabThread()->isRunning());
    QCOMPARE(frames.count(), 0);
    QVERIFY(!log.contains("Exception"));
    QVERIFY(!log.contains("Grab failed:"));
    QVERIFY(device->stopStream());
}

QTEST_GUILESS_MAIN(TestGrab)
#include "tst_grab.moc"
