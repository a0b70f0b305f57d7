#pragma once

#include "ZDeviceProperty.h"

// A text setting, mostly shown read-only; it has no range.
class ZCD_EXPORT ZDevicePropertyLabel : public ZDeviceProperty
{
    Q_OBJECT

public:
    ZDevicePropertyLabel(const QByteArray &id, const QString &caption, ZCD::DevicePropertyType type,
        QObject *parent = nullptr);
    ~ZDevicePropertyLabel() override;

    bool setValue(const QString &value);
    QString value() const;

    bool trySetValue(const QVariant &value) override;
    QVariant tryGetValue() override;
    QVariant tryGetRange() override;

    // Device access for plug-ins to replace. The defaults refuse writes and
    // return the cached copies.
    virtual bool trySetValueToDevice(const QString &value);
    virtual QString tryGetValueFromDevice();
    virtual QString convertToT(const QVariant &value) const;
    virtual QVariant convertFromT(const QString &value) const;
};
