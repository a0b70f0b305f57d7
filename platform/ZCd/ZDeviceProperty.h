#pragma once

#include "ZCD.h"

#include <QtCore/QObject>
#include <QtCore/QVariant>

#include <memory>

class ZAbstractReader;
class ZAbstractWriter;
class ZDevice;
class ZDevicePropertyPrivate;

// One setting of a device. The framework keeps a copy of its value and range
// (valueInner, rangeInner) and reaches the device through the untyped
// trySetValue/tryGetValue/tryGetRange, which the typed subclasses route to
// their typed *Device operations. The cached copies are guarded, so
// updateValueFromDevice may run on any thread (a device's change callback);
// the change signals are emitted on that thread.
class ZCD_EXPORT ZDeviceProperty : public QObject
{
    Q_OBJECT

public:
    ZDeviceProperty(const QByteArray &id, const QString &caption, ZCD::DevicePropertyType type,
                    QObject *parent = nullptr);
    ~ZDeviceProperty() override;

    QByteArray id() const;
    QString caption() const;
    ZCD::DevicePropertyType type() const;
    void setType(ZCD::DevicePropertyType type);
    bool isEnabled() const;
    void setEnabled(bool enabled);
    bool isActive() const;
    void setActive(bool active);

    // The device that holds the property; set when the device hands it to the
    // framework (ZDevice::properties), null before.
    ZDevice *device() const;
    void setDevice(ZDevice *device);

    QVariant valueInner() const;
    QVariant rangeInner() const;

    // Framework side. Writes through trySetValue and, when the device took
    // it, reads the value back. Exceptions of the device are caught and logged
    // (false).
    bool setVariantValue(const QVariant &value);
    // Re-reads the value (and, with withRange, the range) from the device.
    // Exceptions are caught and logged; the cached copies then stay.
    void updateValueFromDevice(bool withRange = false);
    void updateRangeFromDevice();

    // Stored settings: an element "property" whose "name" key is the id.
    virtual bool readStreamThis(ZAbstractReader *reader);
    virtual bool writeStreamThis(ZAbstractWriter *writer);
    // Device access; without a typed subclass a property holds its value
    // itself: trySetValue stores it, the getters return the copies.
    virtual bool trySetValue(const QVariant &value);
    virtual QVariant tryGetValue();
    virtual QVariant tryGetRange();
    // The value inside the property's stored element, as text.
    virtual bool writeValueToStream(ZAbstractWriter *writer);
    virtual bool readValueFromStream(ZAbstractReader *reader);

Q_SIGNALS:
    void valueChanged(const QVariant &value);
    void rangeChanged(const QVariant &range);
    void enabledChanged(bool enabled);
    void activeChanged(bool active);

protected:
    void setValueInner(const QVariant &value);
    void setRangeInner(const QVariant &range);

private:
    Q_DISABLE_COPY(ZDeviceProperty)
    std::unique_ptr<ZDevicePropertyPrivate> d;
};
