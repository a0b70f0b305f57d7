#include "ZLiveView.h"

#include "ZDocument.h"
#include "ZDocumentWindow.h"

#include <ZDevice.h>
#include <ZDeviceManager.h>
#include <ZImage.h>

#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>

#include <cstring>

#include <utility>

// What the delivery thread and the GUI thread share. The view's pointer is
// read and cleared only under the lock, so a frame is never posted to a view
// that is being destroyed.
class ZLiveFrameSlot
{
public:
    QMutex mutex;
    ZLiveView *view = nullptr;
    ZImage latest;
    bool pending = false;
    quint64 delivered = 0;

    void deliver(const ZImage &image)
    {
        QMutexLocker lock(&mutex);
        if (!view)
            return;
        ++delivered;
        latest = image;
        if (pending)
            return;
        pending = true;
        ZLiveView *target = view;
        // Queued to the view: dropped with it if it goes first.
        QMetaObject::invokeMethod(target, [target] { target->takeFrame(); }, Qt::QueuedConnection);
    }
};

ZLiveView::ZLiveView(ZDevice *device, ZDocument *document, ZDeviceManager *manager)
    : QObject(document), m_device(device), m_document(document), m_slot(std::make_shared<ZLiveFrameSlot>())
{
    setObjectName(QStringLiteral("ZLiveView"));
    m_slot->view = this;
    if (device) {
        std::shared_ptr<ZLiveFrameSlot> slot = m_slot;
        m_frames = connect(device, &ZImageSource::imageReady, device,
                           [slot](const ZImage &image) { slot->deliver(image); }, Qt::DirectConnection);
    }
    if (manager)
        connect(manager, &ZDeviceManager::deviceRemoved, this, &ZLiveView::onDeviceRemoved);
}

ZLiveView::~ZLiveView()
{
    close();
    if (m_device && m_device->isStreaming())
        m_device->stopStream();
}

void ZLiveView::close()
{
    {
        QMutexLocker lock(&m_slot->mutex);
        m_slot->view = nullptr;
        m_slot->latest = ZImage();
    }
    disconnect(m_frames);
}

ZDevice *ZLiveView::device() const
{
    return m_device;
}

ZDocument *ZLiveView::document() const
{
    return m_document;
}

bool ZLiveView::start()
{
    return m_device && (m_device->isStreaming() || m_device->startStream());
}

bool ZLiveView::stop()
{
    return m_device && (!m_device->isStreaming() || m_device->stopStream());
}

quint64 ZLiveView::framesDelivered() const
{
    QMutexLocker lock(&m_slot->mutex);
    return m_slot->delivered;
}

quint64 ZLiveView::framesShown() const
{
    return m_shown;
}

ZLiveView *ZLiveView::of(const ZDocument *document)
{
    return document ? document->findChild<ZLiveView *>(QStringLiteral("ZLiveView"), Qt::FindDirectChildrenOnly)
                    : nullptr;
}

void ZLiveView::takeFrame()
{
    ZImage frame;
    {
        QMutexLocker lock(&m_slot->mutex);
        if (!m_slot->view)
            return;
        frame = std::exchange(m_slot->latest, ZImage());
        m_slot->pending = false;
    }
    const QImage image = toQImage(frame);
    if (image.isNull())
        return;
    m_document->setImage(image);
    ++m_shown;
    Q_EMIT frameShown();
}

void ZLiveView::onDeviceRemoved(ZDevice *device)
{
    if (device != m_device.data())
        return;
    close();
    m_device.clear();
    Q_EMIT deviceRemoved();
    if (auto *window = qobject_cast<ZDocumentWindow *>(m_document->parent()))
        window->close();
}

QImage ZLiveView::toQImage(const ZImage &image)
{
    if (image.isNull())
        return QImage();
    const int w = image.width();
    const int h = image.height();
    const bool wide = image.channel() == ZDIP::CH_16U;
    const bool bgr = image.colorFormat() == ZDIP::CF_BGR;
    if (bgr && !wide) {
        QImage out(w, h, QImage::Format_BGR888);
        for (int y = 0; y < h; ++y)
            std::memcpy(out.scanLine(y), image.constScanLine(y), size_t(w) * 3);
        return out;
    }
    if (!bgr && !wide) {
        QImage out(w, h, QImage::Format_Grayscale8);
        for (int y = 0; y < h; ++y)
            std::memcpy(out.scanLine(y), image.constScanLine(y), size_t(w));
        return out;
    }
    // 16 bits: the high byte of each sample.
    QImage out(w, h, bgr ? QImage::Format_BGR888 : QImage::Format_Grayscale8);
    const int samples = bgr ? 3 : 1;
    for (int y = 0; y < h; ++y) {
        const auto *in = reinterpret_cast<const quint16 *>(image.constScanLine(y));
        uchar *line = out.scanLine(y);
        for (int x = 0; x < w * samples; ++x)
            line[x] = uchar(in[x] >> 8);
    }
    return out;
}
