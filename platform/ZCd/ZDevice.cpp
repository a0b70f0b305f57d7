#include "ZDevice.h"
#include "ZCD.h"
#include "ZDeviceProperty.h"
#include "ZDevicePropertyGroup.h"

#include <ZAbstractReader.h>
#include <ZAbstractWriter.h>
#include <ZLog.h>

#include <QtCore/QMetaObject>
#include <QtCore/QMutex>

#include <atomic>
#include <exception>

namespace {
const char logCategory[] = "ZCd";
const char sourcePath[] = "platform/ZCd/ZDevice";
} // namespace

class ZDevicePrivate
{
public:
    bool processImage = true;
    bool streaming = false;
    bool propertiesFetched = false;
    // Set once the device's register has given it back (removeDevice).
    std::atomic_bool removed{false};
    std::atomic<quint64> frames{0};
    QList<ZDeviceProperty *> properties;
    QList<ZDevicePropertyGroup *> groups;
    mutable QMutex errorMutex;
    QString streamError;
};

// Runs a device operation for the framework: an exception is logged and the
// fallback returned.
#define ZCD_GUARDED(label, expression, fallback)                                                                      \
    try {                                                                                                            \
        return expression;                                                                                           \
    } catch (const std::exception &e) {                                                                              \
        ZLog::logStream(logCategory, Q_FUNC_INFO, sourcePath, __LINE__) << label << "failed:" << e.what();           \
    } catch (...) {                                                                                                  \
        ZLog::logStream(logCategory, Q_FUNC_INFO, sourcePath, __LINE__) << label << "failed";                        \
    }                                                                                                                \
    return fallback

ZDevice::ZDevice(QObject *parent) : ZImageSource(parent), d(std::make_unique<ZDevicePrivate>())
{
}

// Runs while the private object still exists, as members are destroyed only after the destructor
// body.
ZDevice::~ZDevice()
{
    clearProperties();
}

// Model "M1" and serial "42" give "M1_42"; the full form puts the runtime class name in front, as
// in "ZDevice:M1_42". If a hook fails its half is empty, but the underscore stays.
QByteArray ZDevice::deviceId(bool full) const
{
    const QByteArray id = model() + '_' + serial();
    if (!full)
        return id;
    return QByteArray(metaObject()->className()) + ':' + id;
}

// The macro contains the return statements, so it forms the whole body: the hook's result on
// success, the fallback after a logged exception.
QByteArray ZDevice::model() const
{
    ZCD_GUARDED("Model", tryGetModel(), QByteArray());
}

QByteArray ZDevice::serial() const
{
    ZCD_GUARDED("Serial", tryGetSerial(), QByteArray());
}

void ZDevice::setProcessImage(bool process)
{
    d->processImage = process;
}

bool ZDevice::isProcessImage() const
{
    return d->processImage;
}

// Asks the device anew on each call and deletes the previous objects, so pointers from an earlier
// call or from getProperty become invalid. The hook must hand over newly created objects, because
// ownership passes to this list. If it throws, the result is an empty list.
QList<ZDeviceProperty *> ZDevice::properties()
{
    QList<ZDeviceProperty *> fresh;
    try {
        fresh = tryGetProperties();
    } catch (const std::exception &e) {
        ZLog::logStream(logCategory, Q_FUNC_INFO, sourcePath, __LINE__) << "Properties failed:" << e.what();
    } catch (...) {
        ZLog::logStream(logCategory, Q_FUNC_INFO, sourcePath, __LINE__) << "Properties failed";
    }
    qDeleteAll(d->properties);
    d->properties.clear();
    for (ZDeviceProperty *property : std::as_const(fresh)) {
        if (!property)
            continue;
        property->setDevice(this);
        d->properties.append(property);
    }
    // Set before values are read, with the list already complete, so a lookup through getProperty
    // during an update finds the properties and doesn't start another fetch.
    d->propertiesFetched = true;
    for (ZDeviceProperty *property : std::as_const(d->properties))
        property->updateValueFromDevice(true);
    return d->properties;
}

// Works like properties: earlier groups are deleted, null entries dropped, and a failed fetch
// leaves the list empty.
QList<ZDevicePropertyGroup *> ZDevice::propertyGroups()
{
    QList<ZDevicePropertyGroup *> fresh;
    try {
        fresh = tryGetPropertyGroups();
    } catch (const std::exception &e) {
        ZLog::logStream(logCategory, Q_FUNC_INFO, sourcePath, __LINE__) << "Property groups failed:" << e.what();
    } catch (...) {
        ZLog::logStream(logCategory, Q_FUNC_INFO, sourcePath, __LINE__) << "Property groups failed";
    }
    qDeleteAll(d->groups);
    d->groups.clear();
    for (ZDevicePropertyGroup *group : std::as_const(fresh)) {
        if (group)
            d->groups.append(group);
    }
    return d->groups;
}

// Fetches the list on first use, then searches it in order, so the first of several equal ids
// wins. Returns null if none matches; the device keeps ownership of the result.
ZDeviceProperty *ZDevice::getProperty(const QByteArray &id)
{
    if (!d->propertiesFetched)
        properties();
    for (ZDeviceProperty *property : std::as_const(d->properties)) {
        if (property->id() == id)
            return property;
    }
    return nullptr;
}

bool ZDevice::startStream()
{
    {
        QMutexLocker lock(&d->errorMutex);
        d->streamError.clear();
    }
    bool started = false;
    try {
        started = tryStartStream();
    } catch (const std::exception &e) {
        ZLog::logStream(logCategory, Q_FUNC_INFO, sourcePath, __LINE__) << "Start stream failed:" << e.what();
        reportStreamError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        ZLog::logStream(logCategory, Q_FUNC_INFO, sourcePath, __LINE__) << "Start stream failed";
    }
    if (!started && lastStreamError().isEmpty())
        reportStreamError(tr("The stream cannot be started."));
    if (started && !d->streaming) {
        d->streaming = true;
        Q_EMIT streamingChanged(true);
    }
    return started;
}

bool ZDevice::stopStream()
{
    bool stopped = false;
    try {
        stopped = tryStopStream();
    } catch (const std::exception &e) {
        ZLog::logStream(logCategory, Q_FUNC_INFO, sourcePath, __LINE__) << "Stop stream failed:" << e.what();
    } catch (...) {
        ZLog::logStream(logCategory, Q_FUNC_INFO, sourcePath, __LINE__) << "Stop stream failed";
    }
    // The flag is cleared only after a successful stop, so a device that fails to stop still
    // counts as streaming.
    if (stopped && d->streaming) {
        d->streaming = false;
        Q_EMIT streamingChanged(false);
    }
    return stopped;
}

bool ZDevice::isStreaming() const
{
    return d->streaming;
}

QString ZDevice::lastStreamError() const
{
    QMutexLocker lock(&d->errorMutex);
    return d->streamError;
}

void ZDevice::reportStreamError(const QString &message)
{
    {
        QMutexLocker lock(&d->errorMutex);
        d->streamError = message;
    }
    Q_EMIT streamError(message);
}

ZDeviceMode ZDevice::currentMode()
{
    ZCD_GUARDED("Current mode", tryGetCurrentMode(), ZDeviceMode());
}

QList<ZDeviceMode> ZDevice::modes()
{
    ZCD_GUARDED("Modes", tryGetModes(), QList<ZDeviceMode>());
}

bool ZDevice::readStream(ZAbstractReader *reader)
{
    ZCD_GUARDED("Reading settings", readStreamThis(reader), false);
}

bool ZDevice::writeStream(ZAbstractWriter *writer, const QString &tag)
{
    ZCD_GUARDED("Writing settings", writeStreamThis(writer, tag), false);
}

// With processing on, Bayer frames go out as BGR with the channel kept; other frames, and all
// frames with processing off, pass unchanged. Each one is counted before it is sent, so a directly
// connected receiver sees a count that includes its frame.
void ZDevice::processFrameImage(const ZImage &image)
{
    ++d->frames;
    if (d->processImage && ZDIP::isBayer(image.colorFormat())) {
        Q_EMIT imageReady(image.convert(ZDIP::CF_BGR, image.channel()));
        return;
    }
    Q_EMIT imageReady(image);
}

quint64 ZDevice::frameCount() const
{
    return d->frames;
}

// The base version takes no settings from the element; it only checks that there is one to enter.
// It leaves again so that the reader's position stays balanced.
bool ZDevice::readStreamThis(ZAbstractReader *reader)
{
    if (!reader || !reader->enterElement())
        return false;
    reader->leaveElement();
    return true;
}

// The key has to be set between begin and end to land inside the element. The tag serves as both
// element name and stored name.
bool ZDevice::writeStreamThis(ZAbstractWriter *writer, const QString &tag)
{
    if (!writer)
        return false;
    writer->beginElement(tag);
    writer->setKey(QLatin1String(ZCD::NameKey), tag);
    writer->endElement();
    return true;
}

QByteArray ZDevice::tryGetModel() const
{
    return QByteArray();
}

QByteArray ZDevice::tryGetSerial() const
{
    return QByteArray();
}

bool ZDevice::tryConnect()
{
    return true;
}

bool ZDevice::tryDisconnect()
{
    return true;
}

// False means that the base device has no stream, so startStream reports failure and emits
// nothing.
bool ZDevice::tryStartStream()
{
    return false;
}

// Stopping counts as done even when idle, so stopStream returns true without a signal in that
// case.
bool ZDevice::tryStopStream()
{
    return true;
}

ZDeviceMode ZDevice::tryGetCurrentMode()
{
    return ZDeviceMode();
}

bool ZDevice::trySetCurrentMode(const ZDeviceMode &)
{
    return true;
}

QList<ZDeviceMode> ZDevice::tryGetModes()
{
    return QList<ZDeviceMode>();
}

QList<ZDeviceProperty *> ZDevice::tryGetProperties()
{
    return QList<ZDeviceProperty *>();
}

QList<ZDevicePropertyGroup *> ZDevice::tryGetPropertyGroups()
{
    return QList<ZDevicePropertyGroup *>();
}

// Empties the lists after deleting, so no stale pointers remain and a repeated call does nothing.
// Clearing the flag makes the next getProperty fetch again.
void ZDevice::clearProperties()
{
    qDeleteAll(d->properties);
    d->properties.clear();
    qDeleteAll(d->groups);
    d->groups.clear();
    d->propertiesFetched = false;
}

// exchange returns the old value in one atomic step, so just the first caller gets true, even if
// several call at once.
bool ZDevice::markRemoved()
{
    return !d->removed.exchange(true);
}
