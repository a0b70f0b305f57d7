/*
 * Caches one setting's value and range and keeps the copies in step with the device through the
 * virtual try* calls. A write runs from setVariantValue to trySetValue and then reads back through
 * tryGetValue into setValueInner, so the cache ends up with what the device reports, not with what
 * was asked for. Stored settings take the same path once their text is converted. The value and
 * range signals are emitted only when a copy changes, and after the lock is released.
 */
#include "ZDeviceProperty.h"
#include "ZDevice.h"

#include <ZAbstractReader.h>
#include <ZAbstractWriter.h>
#include <ZLog.h>

#include <QtCore/QMutex>
#include <QtCore/QPointer>

#include <exception>

namespace {
const char logCategory[] = "ZCd";
const char sourcePath[] = "platform/ZCd/ZDeviceProperty";
} // namespace

class ZDevicePropertyPrivate
{
public:
    QByteArray id;
    QString caption;
    ZCD::DevicePropertyType type = ZCD::DPT_Unknown;
    bool enabled = true;
    bool active = true;
    // Weak, so device() returns null once the device is destroyed.
    QPointer<ZDevice> device;
    mutable QMutex mutex; // guards value and range
    QVariant value;
    QVariant range;
};

ZDeviceProperty::ZDeviceProperty(const QByteArray &id, const QString &caption, ZCD::DevicePropertyType type,
                                 QObject *parent)
    : QObject(parent), d(std::make_unique<ZDevicePropertyPrivate>())
{
    d->id = id;
    d->caption = caption;
    d->type = type;
}

ZDeviceProperty::~ZDeviceProperty() = default;

QByteArray ZDeviceProperty::id() const
{
    return d->id;
}

QString ZDeviceProperty::caption() const
{
    return d->caption;
}

ZCD::DevicePropertyType ZDeviceProperty::type() const
{
    return d->type;
}

void ZDeviceProperty::setType(ZCD::DevicePropertyType type)
{
    d->type = type;
}

bool ZDeviceProperty::isEnabled() const
{
    return d->enabled;
}

void ZDeviceProperty::setEnabled(bool enabled)
{
    // An unchanged flag emits nothing, so a slot that sets the same state again does not recurse.
    if (d->enabled == enabled)
        return;
    d->enabled = enabled;
    Q_EMIT enabledChanged(enabled);
}

bool ZDeviceProperty::isActive() const
{
    return d->active;
}

void ZDeviceProperty::setActive(bool active)
{
    if (d->active == active)
        return;
    d->active = active;
    Q_EMIT activeChanged(active);
}

ZDevice *ZDeviceProperty::device() const
{
    return d->device;
}

void ZDeviceProperty::setDevice(ZDevice *device)
{
    d->device = device;
}

QVariant ZDeviceProperty::valueInner() const
{
    // The copy is made under the lock, so the caller can use it after the lock is gone.
    QMutexLocker locker(&d->mutex);
    return d->value;
}

QVariant ZDeviceProperty::rangeInner() const
{
    QMutexLocker locker(&d->mutex);
    return d->range;
}

void ZDeviceProperty::setValueInner(const QVariant &value)
{
    {
        // The inner scope releases the mutex before the signal. It is not recursive, so a directly
        // connected slot that calls valueInner would otherwise deadlock.
        QMutexLocker locker(&d->mutex);
        // The types are compared as well because QVariant treats the int 1 and the double 1.0 as
        // equal; the value test alone would miss that change.
        if (d->value == value && d->value.metaType() == value.metaType())
            return;
        d->value = value;
    }
    Q_EMIT valueChanged(value);
}

void ZDeviceProperty::setRangeInner(const QVariant &range)
{
    {
        QMutexLocker locker(&d->mutex);
        if (d->range == range && d->range.metaType() == range.metaType())
            return;
        d->range = range;
    }
    Q_EMIT rangeChanged(range);
}

bool ZDeviceProperty::setVariantValue(const QVariant &value)
{
    bool accepted = false;
    try {
        accepted = trySetValue(value);
    } catch (const std::exception &e) {
        ZLog::logStream(logCategory, Q_FUNC_INFO, sourcePath, __LINE__)
            << "Setting" << d->id << "failed:" << e.what();
        return false;
    } catch (...) {
        ZLog::logStream(logCategory, Q_FUNC_INFO, sourcePath, __LINE__) << "Setting" << d->id << "failed";
        return false;
    }
    // If 12 is requested and the device settles on 10, the read-back caches 10. A failing
    // read-back is only logged, and the result is still true.
    if (accepted)
        updateValueFromDevice(false);
    return accepted;
}

void ZDeviceProperty::updateValueFromDevice(bool withRange)
{
    try {
        // Called without the mutex held, since the default tryGetValue takes it through
        // valueInner.
        const QVariant value = tryGetValue();
        setValueInner(value);
    } catch (const std::exception &e) {
        ZLog::logStream(logCategory, Q_FUNC_INFO, sourcePath, __LINE__)
            << "Reading" << d->id << "failed:" << e.what();
    } catch (...) {
        ZLog::logStream(logCategory, Q_FUNC_INFO, sourcePath, __LINE__) << "Reading" << d->id << "failed";
    }
    // Tried even when reading the value failed.
    if (withRange)
        updateRangeFromDevice();
}

void ZDeviceProperty::updateRangeFromDevice()
{
    try {
        const QVariant range = tryGetRange();
        setRangeInner(range);
    } catch (const std::exception &e) {
        ZLog::logStream(logCategory, Q_FUNC_INFO, sourcePath, __LINE__)
            << "Reading the range of" << d->id << "failed:" << e.what();
    } catch (...) {
        ZLog::logStream(logCategory, Q_FUNC_INFO, sourcePath, __LINE__)
            << "Reading the range of" << d->id << "failed";
    }
}

bool ZDeviceProperty::readStreamThis(ZAbstractReader *reader)
{
    // The reader must already stand in the property's element; this neither enters nor leaves it.
    if (!reader || !reader->hasElement() || reader->key(QLatin1String(ZCD::NameKey)) != QString::fromLatin1(d->id))
        return false;
    return readValueFromStream(reader);
}

bool ZDeviceProperty::writeStreamThis(ZAbstractWriter *writer)
{
    if (!writer)
        return false;
    writer->beginElement(QStringLiteral("property"));
    writer->setKey(QLatin1String(ZCD::NameKey), QString::fromLatin1(d->id));
    // Without a valid value the element is still written and closed, holding just its name, and
    // the result is false.
    const bool written = writeValueToStream(writer);
    writer->endElement();
    return written;
}

bool ZDeviceProperty::trySetValue(const QVariant &value)
{
    // The read-back in setVariantValue then finds the same value, so valueChanged is emitted once.
    setValueInner(value);
    return true;
}

QVariant ZDeviceProperty::tryGetValue()
{
    return valueInner();
}

QVariant ZDeviceProperty::tryGetRange()
{
    return rangeInner();
}

bool ZDeviceProperty::writeValueToStream(ZAbstractWriter *writer)
{
    const QVariant value = valueInner();
    if (!writer || !value.isValid())
        return false;
    writer->serializeValue(value.toString());
    return true;
}

bool ZDeviceProperty::readValueFromStream(ZAbstractReader *reader)
{
    QString text;
    if (!reader || !reader->deserializeValue(text))
        return false;
    // The stored text is converted to the type of the current value.
    QVariant value(text);
    const QVariant current = valueInner();
    // With a current value of 12.0, the text "12.5" becomes the double 12.5, while "abc" fails
    // here and the device is not touched. With no current value, the text is passed on as a
    // string.
    if (current.isValid() && !value.convert(current.metaType()))
        return false;
    // Goes through the device, so loading a setting also applies it.
    return setVariantValue(value);
}
