#pragma once

#include "ZDeviceProperty.h"
#include "ZMinMaxRange.h"

// An integer setting with a range (min, max, step).
class ZCD_EXPORT ZDevicePropertyInt : public ZDeviceProperty
{
    Q_OBJECT

public:
    using Range = ZMinMaxRange<int>;

    ZDevicePropertyInt(const QByteArray &id, const QString &caption, ZCD::DevicePropertyType type,
        QObject *parent = nullptr);
    ~ZDevicePropertyInt() override;

    bool setValue(int value);
    int value() const;
    Range range() const;
    int minValue() const;
    int maxValue() const;
    int step() const;

    bool trySetValue(const QVariant &value) override;
    QVariant tryGetValue() override;
    QVariant tryGetRange() override;

    // Device access for plug-ins to replace. The defaults refuse writes and
    // return the cached copies.
    virtual bool trySetValueToDevice(int value);
    virtual int tryGetValueFromDevice();
    virtual int convertToT(const QVariant &value) const;
    virtual QVariant convertFromT(int value) const;
    virtual Range tryGetRangeFromDevice();
    virtual Range convertToR(const QVariant &range) const;
    virtual QVariant convertFromR(const Range &range) const;
};
