#pragma once

#include "ZDeviceProperty.h"

// A command of the device (a button); it has no value and no range.
class ZCD_EXPORT ZDevicePropertyAction : public ZDeviceProperty
{
    Q_OBJECT

public:
    ZDevicePropertyAction(const QByteArray &id, const QString &caption, ZCD::DevicePropertyType type,
        QObject *parent = nullptr);
    ~ZDevicePropertyAction() override;

    // Runs the command.
    bool trigger();

    bool trySetValue(const QVariant &value) override;
    QVariant tryGetValue() override;
    QVariant tryGetRange() override;

    // Device access for plug-ins to replace; the default refuses.
    virtual bool trySetValueToDevice();
};
