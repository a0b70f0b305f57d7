#include "ZPGrabThread.h"

#include "ZPDevice.h"
#include "ZPFrameConverter.h"
#include "ZPLog.h"

#include <QtCore/QDebug>
#include <QtCore/QElapsedTimer>
#include <QtCore/QMetaObject>

#include <new>

namespace {
constexpr int kRetrieveTimeoutMs = 1000;
// A retrieval that fails at once (a removed or closed camera) would otherwise
// spin at full speed until the stream is stopped.
constexpr int kBackOffMs = 100;
} // namespace

ZPGrabThread::ZPGrabThread(ZPDevice *device)
    : ZThread(nullptr), m_device(device), m_invoker(new ZQueuedInvoker<ZImage>(QSharedPointer<QList<ZImage>>(), 10))
{
    m_invoker->setObjectName(QStringLiteral("ZPGrabThreadInvoker:%1").arg(QString::fromLatin1(device->deviceId(false))));
    ZPDevice *d = device;
    m_invoker->setHandler([d](const ZImage &image) { d->processFrameImage(image); });
}

ZPGrabThread::~ZPGrabThread()
{
    ZPLOG(ZP_SOURCE_GRAB) << "~ZPGrabThread" << objectName();
    // Stopped here, while onStop() still belongs to this class.
    tryStop();
    delete m_invoker;
}

ZStatus ZPGrabThread::onStart()
{
    // Named here, before the thread runs, so the name is never written while
    // another thread reads it.
    setObjectName(QStringLiteral("ZPGrab: %1").arg(QString::fromLatin1(m_device->deviceId(false))));
    m_invoker->tryStart();
    return ZStatus::Ok;
}

ZStatus ZPGrabThread::onStop()
{
    m_invoker->tryStop();
    QMutexLocker locker(&m_backOffMutex);
    m_backOffWake.wakeAll();
    return ZStatus::Ok;
}

void ZPGrabThread::backOff()
{
    QMutexLocker locker(&m_backOffMutex);
    if (isThreadRunned())
        m_backOffWake.wait(&m_backOffMutex, kBackOffMs);
}

void ZPGrabThread::endGrab(const QString &why)
{
    ZPLOG(ZP_SOURCE_GRAB) << "Grab ended:" << why << m_device->deviceId(false);
    m_device->reportStreamError(why);
    ZPDevice *device = m_device;
    QMetaObject::invokeMethod(
        device, [device] { device->stopStream(); }, Qt::QueuedConnection);
}

ZImage::MetaInformation ZPGrabThread::chunkMetaInformation(GenApi::INodeMap &chunks)
{
    ZImage::MetaInformation meta;
    GenApi::NodeList_t nodes;
    chunks.GetNodes(nodes);
    for (GenApi::INode *node : nodes) {
        const GenApi::EAccessMode access = node->GetAccessMode();
        if (access != GenApi::RO && access != GenApi::RW)
            continue;
        if (node->GetVisibility() > GenApi::Guru)
            continue;
        const QString key = QString(QByteArray(node->GetName().c_str()));
        switch (node->GetPrincipalInterfaceType()) {
        case GenApi::intfIString: {
            GenApi::CStringPtr p(node);
            meta.insert(key, QString::fromUtf8(p->GetValue().c_str()));
            break;
        }
        case GenApi::intfIFloat: {
            GenApi::CFloatPtr p(node);
            meta.insert(key, double(p->GetValue()));
            break;
        }
        case GenApi::intfIInteger: {
            GenApi::CIntegerPtr p(node);
            meta.insert(key, int(p->GetValue()));
            break;
        }
        default:
            break;
        }
    }
    return meta;
}

void ZPGrabThread::run()
{
    Pylon::CImageFormatConverter converter;
    ZImage target;
    // A failure that repeats (a removed camera, retried after each back-off)
    // is logged once, until a frame or another failure comes.
    QByteArray lastFailure;
    auto failed = [&](const QByteArray &what, bool known) {
        // A stop ends pylon's grabbing before it ends this thread: what the
        // last retrievals raise then is the stop, not a failure.
        if (!isThreadRunned() || !m_device->IsGrabbing()) {
            backOff();
            return;
        }
        if (what != lastFailure) {
            lastFailure = what;
            if (known)
                qDebug() << "Exception:" << what.constData();
            else
                qDebug() << "Exception occured";
        }
        backOff();
    };
    // Set once the grab could not go on; the stop it asked for ends the loop.
    bool ended = false;
    while (isThreadRunned()) {
        if (ended) {
            backOff();
            continue;
        }
        try {
            if (!m_device->IsGrabbing()) {
                // Stopped, and this thread is about to be told.
                backOff();
                continue;
            }
            Pylon::CGrabResultPtr result;
            QElapsedTimer waited;
            waited.start();
            m_device->RetrieveResult(unsigned(kRetrieveTimeoutMs), result, Pylon::TimeoutHandling_Return);
            if (!result.IsValid()) {
                // Nothing, long before the time-out: the camera has stopped or
                // gone, and asking again at once would only spin.
                if (waited.elapsed() < kRetrieveTimeoutMs / 2)
                    backOff();
                continue;
            }
            lastFailure.clear();
            if (!result->GrabSucceeded()) {
                ZPLOG(ZP_SOURCE_GRAB) << "Grab failed:" << result->GetErrorCode()
                                      << result->GetErrorDescription().c_str() << int(result->GetTimeStamp())
                                      << m_device->deviceId(false);
                continue;
            }
            ZImage image = ZPFrameConverter::convert(converter, result, target);
            // Every raw Bayer layout goes on as colour, so consumers see one
            // kind of image whatever the sensor's layout.
            if (ZDIP::isBayer(image.colorFormat()))
                image = image.convert(ZDIP::ColorFormat(1), ZDIP::Channel(0));
            ZImage::MetaInformation meta;
            if (result->IsChunkDataAvailable())
                meta = chunkMetaInformation(result->GetChunkDataNodeMap());
            image.setMetaInformation(meta);
            result.Release();
            m_pushed.fetchAndAddRelaxed(1);
            if (!m_invoker->push(image))
                m_dropped.fetchAndAddRelaxed(1);
        } catch (const std::bad_alloc &) {
            // Wherever it happened (the camera's buffers, the conversion), a
            // failed allocation would only fail again with the next frame.
            ended = true;
            endGrab(QStringLiteral("The grab was ended: there is not enough memory for its frames."));
        } catch (const std::exception &e) {
            failed(QByteArray(e.what()), true);
        } catch (...) {
            failed(QByteArray("\0unknown", 8), false);
        }
    }
}
