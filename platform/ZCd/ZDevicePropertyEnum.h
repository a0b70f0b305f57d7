#pragma once

#include "ZDeviceProperty.h"
#include "ZEnumeration.h"

#include <QtCore/QUuid>

// A choice among the items of a ZEnumeration; the value is the item id.
class ZCD_EXPORT ZDevicePropertyEnum : public ZDeviceProperty
{
    Q_OBJECT

public:
    ZDevicePropertyEnum(const QByteArray &id, const QString &caption, ZCD::DevicePropertyType type,
        QObject *parent = nullptr);
    ~ZDevicePropertyEnum() override;

    bool setValue(const QUuid &value);
    QUuid value() const;
    ZEnumeration enumeration() const;
    // The item of the current value (invalid when it has none).
    ZEnumerationItem currentItem() const;

    bool trySetValue(const QVariant &value) override;
    QVariant tryGetValue() override;
    QVariant tryGetRange() override;

    // Device access for plug-ins to replace. The defaults refuse writes and
    // return the cached copies.
    virtual bool trySetValueToDevice(const QUuid &value);
    virtual QUuid tryGetValueFromDevice();
    virtual QUuid convertToT(const QVariant &value) const;
    virtual QVariant convertFromT(const QUuid &value) const;
    virtual ZEnumeration tryGetRangeFromDevice();
    virtual ZEnumeration convertToR(const QVariant &range) const;
    virtual QVariant convertFromR(const ZEnumeration &range) const;
};
