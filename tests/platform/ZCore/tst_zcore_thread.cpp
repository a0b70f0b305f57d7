#include <ZQueuedInvoker.h>
#include <ZThread.h>

#include <QtCore/QSemaphore>
#include <QtTest/QTest>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {
// Ends the process if a test hangs (a lost wake-up would block a stop
// forever); generous, as the machine may be loaded.
class Watchdog
{
public:
    explicit Watchdog(int seconds)
        : m_thread([this, seconds] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (!m_done.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_finished; })) {
                  std::fprintf(stderr, "watchdog: test hung for %d s\n", seconds);
                  std::abort();
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};

// A loop thread that counts its iterations and its start/stop hooks.
class CountingThread : public ZThread
{
public:
    ~CountingThread() override { tryStop(); }

    std::atomic_int starts{0};
    std::atomic_int stops{0};
    std::atomic_int runs{0};
    bool failStart = false;

protected:
    void run() override
    {
        ++runs;
        while (isThreadRunned())
            QThread::usleep(50);
    }
    ZStatus onStart() override
    {
        ++starts;
        if (failStart)
            return ZStatus::failure(QStringLiteral("refused"), 5);
        return ZStatus::Ok;
    }
    ZStatus onStop() override
    {
        ++stops;
        return ZStatus::Ok;
    }
};

// A loop that gives up on its own, as a grab loop may on a fatal error.
class SelfStoppingThread : public ZThread
{
public:
    ~SelfStoppingThread() override { tryStop(); }
    std::atomic_int stops{0};

protected:
    void run() override
    {
        QThread::usleep(20);
        tryStop();
    }
    ZStatus onStop() override
    {
        ++stops;
        return ZStatus::Ok;
    }
};

// Delivers to a handler that can be held on a gate.
struct Consumer
{
    QSemaphore entered;
    QSemaphore gate;
    std::atomic_bool holding{false};
    std::mutex mutex;
    QList<int> delivered;

    void operator()(int value)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            delivered.append(value);
        }
        entered.release();
        if (holding)
            gate.acquire();
    }
    QList<int> values()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return delivered;
    }
};

bool waitFor(const std::function<bool()> &condition, int ms = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > ms)
            return false;
        QThread::msleep(1);
    }
    return true;
}
} // namespace

class tst_ZCoreThread : public QObject
{
    Q_OBJECT

private slots:
    void startStopProtocol()
    {
        Watchdog watchdog(120);
        CountingThread thread;
        QVERIFY(!thread.isThreadRunned());
        QVERIFY(thread.tryStop().isOk()); // stopping a stopped thread is harmless
        QCOMPARE(thread.stops.load(), 0);
        for (int i = 1; i <= 200; ++i) {
            QVERIFY(thread.tryStart().isOk());
            QVERIFY(thread.isThreadRunned());
            QVERIFY(thread.tryStart().isOk()); // a second start changes nothing
            QVERIFY(thread.tryStop().isOk());
            QVERIFY(!thread.isThreadRunned());
            QVERIFY(thread.isFinished()); // run() has returned
        }
        QCOMPARE(thread.starts.load(), 200);
        QCOMPARE(thread.stops.load(), 200);
        QVERIFY(thread.runs.load() <= 200);
        QCOMPARE(thread.id(), QStringLiteral("ZThread"));
    }

    // A stop from run() itself must neither wait for itself nor block on a
    // controlling thread that is stopping it at the same moment.
    void selfStopRacesAnOuterStop()
    {
        Watchdog watchdog(120);
        SelfStoppingThread thread;
        for (int i = 0; i < 300; ++i) {
            QVERIFY(thread.tryStart().isOk());
            if (i % 2)
                QThread::usleep(20);
            QVERIFY(thread.tryStop().isOk());
            QVERIFY(thread.isFinished());
            QVERIFY(!thread.isThreadRunned());
        }
        // Each run ended by exactly one of the two stops.
        QCOMPARE(thread.stops.load(), 300);
    }

    void failedStartLeavesThreadStopped()
    {
        CountingThread thread;
        thread.failStart = true;
        const ZStatus status = thread.tryStart();
        QVERIFY(status.isFailure());
        QCOMPARE(status.issueId(), 5);
        QVERIFY(!thread.isThreadRunned());
        QVERIFY(!thread.isRunning());
        QCOMPARE(thread.runs.load(), 0);
    }

    void defaultRunIsAnEventLoopThatStops()
    {
        Watchdog watchdog(60);
        ZThread thread;
        for (int i = 0; i < 100; ++i) {
            QVERIFY(thread.tryStart().isOk());
            QVERIFY(thread.tryStop().isOk());
            QVERIFY(thread.isFinished());
        }
        QVERIFY(thread.tryStart().isOk()); // the destructor stops it
    }

    void invokerNeedsAName()
    {
        ZQueuedInvoker<int> invoker;
        QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        const ZStatus status = invoker.tryStart();
        qInstallMessageHandler(previous);
        QVERIFY(status.isFailure());
        QCOMPARE(status.issueId(), 1);
        QVERIFY(!invoker.isThreadRunned());
        QVERIFY(!invoker.isRunning());
        QCOMPARE(invoker.id(), QStringLiteral("ZQueuedInvoker"));
    }

    // Stops must never hang, whether the loop waits on an empty queue, is
    // about to wait, or is busy delivering, and however often they come.
    void invokerStartStopCycles_data()
    {
        QTest::addColumn<bool>("streaming");
        QTest::newRow("idle") << false;
        QTest::newRow("while frames arrive") << true;
    }
    void invokerStartStopCycles()
    {
        QFETCH(bool, streaming);
        Watchdog watchdog(240);
        ZQueuedInvoker<int> invoker;
        invoker.setObjectName(QStringLiteral("ZPGrabThreadInvoker:test"));
        std::atomic_int delivered{0};
        invoker.setHandler([&delivered](const int &) { ++delivered; });
        std::atomic_bool producing{streaming};
        std::thread producer([&] {
            int n = 0;
            while (producing)
                invoker.push(n++);
        });
        for (int i = 0; i < 1000; ++i) {
            QVERIFY(invoker.tryStart().isOk());
            if (i % 10 == 0)
                QThread::usleep(100); // now and then let the loop reach its wait
            QVERIFY(invoker.tryStop().isOk());
            QVERIFY(invoker.isFinished());
        }
        if (streaming) {
            // Quick cycles may deliver nothing on a loaded machine; a run that
            // is given time must.
            QVERIFY(invoker.tryStart().isOk());
            QVERIFY(waitFor([&] { return delivered.load() > 0; }, 30000));
            QVERIFY(invoker.tryStop().isOk());
        }
        producing = false;
        producer.join();
    }

    // A held handler sees the frame it holds; of 39 more, the queue keeps the
    // next 10 and drops the rest; after release newer frames flow again.
    void fullQueueDropsNewFrames()
    {
        Watchdog watchdog(60);
        ZQueuedInvoker<int> invoker;
        invoker.setObjectName(QStringLiteral("invoker"));
        Consumer consumer;
        consumer.holding = true;
        invoker.setHandler([&consumer](const int &v) { consumer(v); });
        QVERIFY(invoker.tryStart().isOk());

        invoker.push(0);
        QVERIFY(consumer.entered.tryAcquire(1, 20000));
        int dropped = 0;
        for (int i = 1; i < 40; ++i)
            dropped += invoker.push(i) ? 0 : 1;
        QCOMPARE(invoker.queuedCount(), 10);
        QCOMPARE(dropped, 29);

        consumer.holding = false;
        consumer.gate.release();
        QVERIFY(waitFor([&] { return invoker.queuedCount() == 0 && consumer.values().size() == 11; }));
        invoker.push(40);
        QVERIFY(waitFor([&] { return consumer.values().size() == 12; }));
        QCOMPARE(consumer.values(), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 40}));
        QVERIFY(invoker.tryStop().isOk());
    }

    // Frames left queued at a stop, or pushed while stopped, belong to the old
    // stream: the next start must not deliver them.
    void restartDeliversNoStaleFrames()
    {
        Watchdog watchdog(60);
        ZQueuedInvoker<int> invoker;
        invoker.setObjectName(QStringLiteral("invoker"));
        Consumer consumer;
        consumer.holding = true;
        invoker.setHandler([&consumer](const int &v) { consumer(v); });
        QVERIFY(invoker.tryStart().isOk());
        invoker.push(1);
        QVERIFY(consumer.entered.tryAcquire(1, 20000));
        invoker.push(2);
        invoker.push(3);

        // Stop while the handler still holds frame 1.
        std::thread stopper([&invoker] { invoker.tryStop(); });
        QVERIFY(waitFor([&] { return !invoker.isThreadRunned(); }));
        consumer.holding = false;
        consumer.gate.release();
        stopper.join();
        invoker.push(4); // after the stop

        QVERIFY(invoker.tryStart().isOk());
        invoker.push(5);
        QVERIFY(waitFor([&] { return consumer.values().size() >= 2; }));
        QVERIFY(invoker.tryStop().isOk());
        QCOMPARE(consumer.values(), (QList<int>{1, 5}));
    }

    void destroyingARunningInvokerStopsIt()
    {
        Watchdog watchdog(60);
        for (int i = 0; i < 50; ++i) {
            auto invoker = std::make_unique<ZQueuedInvoker<QByteArray>>(QSharedPointer<QList<QByteArray>>(), 3);
            invoker->setObjectName(QStringLiteral("invoker"));
            QVERIFY(invoker->tryStart().isOk());
            invoker->push(QByteArray("x"));
            invoker.reset(); // must not hang in the wait
        }
    }

    void sharedQueueAndLimit()
    {
        auto queue = QSharedPointer<QList<int>>::create();
        ZQueuedInvoker<int> invoker(queue, 2);
        QCOMPARE(invoker.queue(), queue);
        QVERIFY(invoker.push(1));
        QVERIFY(invoker.push(2));
        QVERIFY(!invoker.push(3));
        QCOMPARE(*queue, (QList<int>{1, 2}));
        invoker.setLimit(3);
        invoker.push(3);
        QCOMPARE(queue->size(), 3);
    }
};

QTEST_GUILESS_MAIN(tst_ZCoreThread)
#include "tst_zcore_thread.moc"
