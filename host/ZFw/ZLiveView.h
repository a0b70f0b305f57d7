#pragma once

#include "zfw_global.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtGui/QImage>

#include <memory>

class ZDevice;
class ZDeviceManager;
class ZDocument;
class ZImage;
class ZLiveFrameSlot;

// Shows a camera's frames in a document: each frame the device delivers
// replaces the document's image. Frames arrive on the device's delivery
// thread and wait in a slot of one frame; the GUI thread takes the newest
// when it gets to it, so a slow window drops frames instead of letting them
// pile up. Once the live view ends (its document closes, the camera is
// removed), frames still arriving are dropped and never reach the document.
//
// It lives as a child of its document. When the camera is removed it closes
// the document's window.
class ZFW_EXPORT ZLiveView : public QObject
{
    Q_OBJECT

public:
    ZLiveView(ZDevice *device, ZDocument *document, ZDeviceManager *manager = nullptr);
    // Stops the camera's stream when it is still running.
    ~ZLiveView() override;

    ZDevice *device() const;
    ZDocument *document() const;

    bool start();
    bool stop();

    // Frames the device delivered to this view, and frames shown.
    quint64 framesDelivered() const;
    quint64 framesShown() const;

    // A frame as a QImage: grey and BGR, 8 or 16 bits (16-bit samples are
    // shown by their high byte, since the sample scales differ); raw Bayer
    // frames as grey. A null image for anything else.
    static QImage toQImage(const ZImage &image);

    // The live view of the document, if it is one.
    static ZLiveView *of(const ZDocument *document);

Q_SIGNALS:
    void frameShown();
    // The camera went away; the window is being closed.
    void deviceRemoved();

private:
    friend class ZLiveFrameSlot;
    void takeFrame();
    void onDeviceRemoved(ZDevice *device);
    void close();

    QPointer<ZDevice> m_device;
    ZDocument *m_document;
    std::shared_ptr<ZLiveFrameSlot> m_slot;
    QMetaObject::Connection m_frames;
    quint64 m_shown = 0;
};
