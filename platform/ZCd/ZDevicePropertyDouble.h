#pragma once

#include "ZDeviceProperty.h"
#include "ZMinMaxRange.h"

// A floating-point setting with a range (min, max, step).
class ZCD_EXPORT ZDevicePropertyDouble : public ZDeviceProperty
{
    Q_OBJECT

public:
    using Range = ZMinMaxRange<double>;

    ZDevicePropertyDouble(const QByteArray &id, const QString &caption, ZCD::DevicePropertyType type,
        QObject *parent = nullptr);
    ~ZDevicePropertyDouble() override;

    bool setValue(double value);
    double value() const;
    Range range() const;
    double minValue() const;
    double maxValue() const;
    double step() const;

    bool trySetValue(const QVariant &value) override;
    QVariant tryGetValue() override;
    QVariant tryGetRange() override;

    // Device access for plug-ins to replace. The defaults refuse writes and
    // return the cached copies.
    virtual bool trySetValueToDevice(double value);
    virtual double tryGetValueFromDevice();
    virtual double convertToT(const QVariant &value) const;
    virtual QVariant convertFromT(double value) const;
    virtual Range tryGetRangeFromDevice();
    virtual Range convertToR(const QVariant &range) const;
    virtual QVariant convertFromR(const Range &range) const;
};
