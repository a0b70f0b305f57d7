#pragma once

#include "ZDeviceMode.h"
#include "ZImageSource.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>

class ZAbstractReader;
class ZAbstractWriter;
class ZDeviceProperty;
class ZDevicePropertyGroup;
class ZDevicePrivate;

// One camera as the framework sees it. A plug-in derives from it and replaces
// the try* operations; the framework calls the public wrappers above them,
// which catch and log whatever a device operation throws.
//
// The device owns the properties and groups of its last properties() /
// propertyGroups() call.
class ZCD_EXPORT ZDevice : public ZImageSource
{
    Q_OBJECT

public:
    explicit ZDevice(QObject *parent = nullptr);
    ~ZDevice() override;

    // "<model>_<serial>"; with full, the device class is put in front:
    // "<class>:<model>_<serial>".
    QByteArray deviceId(bool full = true) const;
    QByteArray model() const;
    QByteArray serial() const;

    // Whether the framework turns raw Bayer frames into BGR colour before it
    // passes them on; off for devices that deliver colour themselves.
    void setProcessImage(bool process);
    bool isProcessImage() const;

    // The device's properties, built anew by tryGetProperties; the previous
    // ones are deleted.
    QList<ZDeviceProperty *> properties();
    QList<ZDevicePropertyGroup *> propertyGroups();
    // Among the properties of the last properties() call (made first when
    // there was none); null if absent.
    ZDeviceProperty *getProperty(const QByteArray &id);
    // Deletes the properties and groups the device holds. The framework does
    // this before it destroys a device; a plug-in whose properties refer to
    // objects it destroys itself also calls it first thing in its destructor.
    void clearProperties();

    bool startStream();
    bool stopStream();
    bool isStreaming() const;
    // Why the stream last failed, in words: a start that failed or a grab
    // that ended on an error; cleared by the next start.
    QString lastStreamError() const;
    // For the device, from any thread: its stream failed (a start, or a
    // grab that cannot go on). Kept as lastStreamError and told by
    // streamError.
    void reportStreamError(const QString &message);
    ZDeviceMode currentMode();
    QList<ZDeviceMode> modes();
    bool readStream(ZAbstractReader *reader);
    bool writeStream(ZAbstractWriter *writer, const QString &tag);

    // Called by the device for each frame, on its delivery thread; emits
    // imageReady there.
    void processFrameImage(const ZImage &image);
    quint64 frameCount() const;

    // Device operations. Stored settings: the defaults enter and leave the
    // device's element / write an element `tag` with the "name" key `tag`.
    virtual bool readStreamThis(ZAbstractReader *reader);
    virtual bool writeStreamThis(ZAbstractWriter *writer, const QString &tag);
    virtual QByteArray tryGetModel() const;
    virtual QByteArray tryGetSerial() const;
    // Connection set-up and tear-down; nothing to do by default (true).
    virtual bool tryConnect();
    virtual bool tryDisconnect();
    virtual bool tryStartStream();
    virtual bool tryStopStream();
    virtual ZDeviceMode tryGetCurrentMode();
    // Selects a mode; nothing to do by default (true).
    virtual bool trySetCurrentMode(const ZDeviceMode &mode);
    virtual QList<ZDeviceMode> tryGetModes();
    // The caller owns what these return.
    virtual QList<ZDeviceProperty *> tryGetProperties();
    virtual QList<ZDevicePropertyGroup *> tryGetPropertyGroups();

Q_SIGNALS:
    void streamingChanged(bool streaming);
    // Emitted on the thread that reported it.
    void streamError(const QString &message);

private:
    friend class ZDeviceRegister;
    // True on the first call only.
    bool markRemoved();
    Q_DISABLE_COPY(ZDevice)
    std::unique_ptr<ZDevicePrivate> d;
};
