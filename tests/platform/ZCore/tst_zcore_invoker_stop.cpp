// The invoker's stop race, made to happen every time: the consumer thread is
// held after its test of the running flag until the stop has sent its
// wake-up, and only then goes on to lock and (maybe) wait. A loop that waits
// without testing the flag again under the lock is caught at its wait, and
// rescued there, so a regression fails at once instead of hanging.
#include <ZQueuedInvoker.h>

#include <QtCore/QDeadlineTimer>
#include <QtTest/QTest>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Tells when its stop has sent the wake-up.
class ProbedInvoker : public ZQueuedInvoker<int>
{
public:
    ~ProbedInvoker() override { tryStop(); }

    std::atomic_bool stopSent{false};

protected:
    ZStatus onStop() override
    {
        const ZStatus status = ZQueuedInvoker<int>::onStop();
        stopSent = true;
        return status;
    }
};

// Set when a thread arrives, waited for by another.
class Flag
{
public:
    void set()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_set = true;
        }
        m_cond.notify_all();
    }
    bool wait(int seconds)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cond.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_set; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    bool m_set = false;
};

} // namespace

class TestInvokerStop : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stopInTheGapBeforeTheWait_data()
    {
        QTest::addColumn<int>("delivered");
        // The gap of the first round, and that of a round after a delivery.
        QTest::newRow("before the first wait") << 0;
        QTest::newRow("after a delivery") << 1;
    }

    void stopInTheGapBeforeTheWait()
    {
        QFETCH(int, delivered);
        ProbedInvoker invoker;
        invoker.setObjectName(QStringLiteral("ZPGrabThreadInvoker:race"));
        std::atomic_int handled{0};
        invoker.setHandler([&handled](const int &) { ++handled; });

        Flag inGap;
        std::atomic_int rounds{0};
        std::atomic_bool waitedAfterStop{false};
        std::thread rescue;
        invoker.setLoopProbe([&](ZQueuedInvoker<int>::LoopPoint point) {
            if (point == ZQueuedInvoker<int>::LoopPoint::BeforeLock) {
                if (rounds++ != delivered)
                    return;
                // Hold here until the stop has woken nobody.
                inGap.set();
                const QDeadlineTimer deadline(30000);
                while (!invoker.stopSent && !deadline.hasExpired())
                    QThread::usleep(200);
                return;
            }
            if (!invoker.isThreadRunned() && !waitedAfterStop.exchange(true)) {
                // About to wait after the stop's only wake-up: that wait would
                // never end. A push wakes it once the wait releases the lock.
                rescue = std::thread([&invoker] { invoker.push(-1); });
            }
        });

        QVERIFY(invoker.tryStart().isOk());
        if (delivered)
            invoker.push(7); // a start empties the queue, so only now
        QVERIFY(inGap.wait(30));
        QVERIFY(invoker.tryStop().isOk());
        if (rescue.joinable())
            rescue.join();
        QVERIFY2(!waitedAfterStop, "the consumer waited after the stop had sent its wake-up");
        QVERIFY(invoker.isFinished());
        QCOMPARE(handled.load(), delivered);
    }
};

QTEST_GUILESS_MAIN(TestInvokerStop)
#include "tst_zcore_invoker_stop.moc"
