#pragma once

#include "ZDeviceProperty.h"

// An on/off setting; it has no range.
class ZCD_EXPORT ZDevicePropertyBool : public ZDeviceProperty
{
    Q_OBJECT

public:
    ZDevicePropertyBool(const QByteArray &id, const QString &caption, ZCD::DevicePropertyType type,
        QObject *parent = nullptr);
    ~ZDevicePropertyBool() override;

    bool setValue(bool value);
    bool value() const;

    bool trySetValue(const QVariant &value) override;
    QVariant tryGetValue() override;
    QVariant tryGetRange() override;

    // Device access for plug-ins to replace. The defaults refuse writes and
    // return the cached copies.
    virtual bool trySetValueToDevice(bool value);
    virtual bool tryGetValueFromDevice();
    virtual bool convertToT(const QVariant &value) const;
    virtual QVariant convertFromT(bool value) const;
};
