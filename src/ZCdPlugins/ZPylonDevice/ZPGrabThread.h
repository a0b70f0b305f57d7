#pragma once

#include <ZImage.h>
#include <ZQueuedInvoker.h>
#include <ZThread.h>

#include <pylon/PylonIncludes.h>

#include <QtCore/QMutex>
#include <QtCore/QWaitCondition>

class ZPDevice;

// Retrieves a camera's grab results while it streams, converts each good one
// into a ZImage with the frame's chunk data as meta information, and hands it
// to an invoker thread that passes frames to the framework one by one. At most
// 10 frames wait there; newer ones are dropped while it is full.
class ZPGrabThread : public ZThread
{
    Q_OBJECT

public:
    explicit ZPGrabThread(ZPDevice *device);
    ~ZPGrabThread() override;

    ZQueuedInvoker<ZImage> *invoker() const { return m_invoker; }
    // Frames converted and offered to the invoker since construction, and
    // those it refused because its queue was full.
    quint64 framesPushed() const { return m_pushed.loadRelaxed(); }
    quint64 framesDropped() const { return m_dropped.loadRelaxed(); }

    static ZImage::MetaInformation chunkMetaInformation(GenApi::INodeMap &chunks);

protected:
    void run() override;
    ZStatus onStart() override;
    ZStatus onStop() override;

private:
    // Waits a little after a failed retrieval, woken early by a stop.
    void backOff();
    // A grab that cannot go on (memory ran out): the device is told, and its
    // stream stopped from its own thread; this thread waits for the stop.
    void endGrab(const QString &why);

    ZPDevice *m_device;
    ZQueuedInvoker<ZImage> *m_invoker;
    QMutex m_backOffMutex;
    QWaitCondition m_backOffWake;
    QAtomicInteger<quint64> m_pushed;
    QAtomicInteger<quint64> m_dropped;
};
