#include "ZThread.h"

#include <QtCore/QMutex>

#include <atomic>

class ZThreadPrivate
{
public:
    std::atomic_bool running{false};
    // Serialises tryStart/tryStop between controlling threads.
    QMutex control;
};

ZThread::ZThread(QObject *parent) : QThread(parent), d(std::make_unique<ZThreadPrivate>())
{
}

ZThread::~ZThread()
{
    d->running = false;
    if (isRunning() && QThread::currentThread() != this) {
        quit();
        wait();
    }
}

ZStatus ZThread::tryStart()
{
    QMutexLocker locker(&d->control);
    if (d->running)
        return ZStatus::Ok;
    // A run() that saw a stop but has not returned yet must finish first, or
    // start() below would be a no-op on the still running thread.
    if (isRunning() && QThread::currentThread() != this)
        wait();
    d->running = true;
    const ZStatus status = onStart();
    if (!status.isOk()) {
        d->running = false;
        return status;
    }
    start();
    return status;
}

ZStatus ZThread::tryStop()
{
    // From run() itself: no waiting, and no lock, which a controlling thread
    // may hold while it waits for run() to return.
    if (QThread::currentThread() == this) {
        if (!d->running.exchange(false))
            return ZStatus::Ok;
        const ZStatus status = onStop();
        quit();
        return status;
    }
    QMutexLocker locker(&d->control);
    const bool wasRunning = d->running.exchange(false);
    if (!wasRunning && !isRunning())
        return ZStatus::Ok;
    const ZStatus status = wasRunning ? onStop() : ZStatus(ZStatus::Ok);
    quit();
    wait();
    return status;
}

bool ZThread::isThreadRunned() const
{
    return d->running;
}

QString ZThread::id() const
{
    return QStringLiteral("ZThread");
}

ZStatus ZThread::onStart()
{
    return ZStatus::Ok;
}

ZStatus ZThread::onStop()
{
    return ZStatus::Ok;
}
