#pragma once

#include "ZThread.h"

#include <ZLog.h>

#include <QtCore/QList>
#include <QtCore/QMutex>
#include <QtCore/QSharedPointer>
#include <QtCore/QWaitCondition>

#include <atomic>
#include <functional>

// Hands values from producer threads to one consumer thread through a bounded
// queue: push() never waits for the handler; a full queue drops the new value.
// The handler runs on the invoker's thread without the lock held.
//
// Needs an object name to start (the name of its thread). Each start begins
// with an empty queue: values left from an earlier run, or pushed while the
// invoker was stopped, belong to a stream that has ended and are discarded.
template <typename T>
class ZQueuedInvoker : public ZThread
{
public:
    using Handler = std::function<void(const T &)>;

    explicit ZQueuedInvoker(QSharedPointer<QList<T>> queue = QSharedPointer<QList<T>>(), int limit = 10,
                            QObject *parent = nullptr)
        : ZThread(parent), m_queue(queue ? queue : QSharedPointer<QList<T>>::create()), m_limit(limit)
    {
    }

    // Stops here, while onStop() (the wake-up) still belongs to this class.
    ~ZQueuedInvoker() override { tryStop(); }

    // Set before starting; the handler is not guarded by the lock.
    void setHandler(Handler handler) { m_handler = std::move(handler); }

    void setLimit(int limit) { m_limit = limit; }
    int limit() const { return m_limit; }

    QSharedPointer<QList<T>> queue() const { return m_queue; }

    int queuedCount() const
    {
        QMutexLocker locker(&m_mutex);
        return int(m_queue->size());
    }

    // Queues a copy of value unless the queue is full; false when the value
    // was dropped.
    bool push(const T &value)
    {
        bool queued = false;
        {
            QMutexLocker locker(&m_mutex);
            if (m_queue->size() < m_limit) {
                m_queue->append(value);
                queued = true;
            }
        }
        m_condition.wakeOne();
        return queued;
    }

    QString id() const override { return QStringLiteral("ZQueuedInvoker"); }

    // Points of the consumer loop where a probe can hold the invoker's thread:
    // after the test of the running flag and before the lock (BeforeLock), and
    // with the lock held right before each wait on an empty queue
    // (BeforeWait). Tests use it to land a stop exactly in that gap.
    enum class LoopPoint { BeforeLock, BeforeWait };
    using LoopProbe = std::function<void(LoopPoint)>;
    // Set before starting; not guarded by the lock.
    void setLoopProbe(LoopProbe probe) { m_probe = std::move(probe); }

protected:
    void run() override
    {
        while (isThreadRunned()) {
            if (m_probe)
                m_probe(LoopPoint::BeforeLock);
            QMutexLocker locker(&m_mutex);
            // The running flag is read again under the lock: a stop that
            // came between the loop test and the lock has already sent its
            // wake-up, and waiting now would never end.
            while (m_queue->isEmpty() && isThreadRunned()) {
                if (m_probe)
                    m_probe(LoopPoint::BeforeWait);
                m_condition.wait(&m_mutex);
            }
            if (!isThreadRunned())
                return;
            const T value = m_queue->takeFirst();
            locker.unlock();
            if (m_handler)
                m_handler(value);
        }
    }

    ZStatus onStart() override
    {
        if (objectName().isEmpty())
            return ZLog::errorStream(1, "ZPylonDevice", Q_FUNC_INFO, "ZCore/ZQueuedInvoker.h", __LINE__)
                << "Cannot start an invoker without an object name";
        QMutexLocker locker(&m_mutex);
        m_queue->clear();
        return ZStatus::Ok;
    }

    ZStatus onStop() override
    {
        QMutexLocker locker(&m_mutex);
        m_condition.wakeOne();
        return ZStatus::Ok;
    }

private:
    QSharedPointer<QList<T>> m_queue;
    std::atomic_int m_limit;
    mutable QMutex m_mutex;
    QWaitCondition m_condition;
    Handler m_handler;
    LoopProbe m_probe;
};
