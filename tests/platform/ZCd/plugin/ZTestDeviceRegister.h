#pragma once

#include <ZDevice.h>
#include <ZDeviceRegister.h>

// A device of the test plug-in; simulateRemoval() fires its removal as an
// unplugged camera would.
class ZTestPluginDevice : public ZDevice
{
    Q_OBJECT

public:
    explicit ZTestPluginDevice(const QByteArray &serial) : m_serial(serial) {}

    QByteArray tryGetModel() const override { return "Emu"; }
    QByteArray tryGetSerial() const override { return m_serial; }

    Q_INVOKABLE void simulateRemoval() { Q_EMIT removed(); }

Q_SIGNALS:
    void removed();

private:
    QByteArray m_serial;
};

class ZTestDeviceRegister : public ZDeviceRegister
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "devices.testdevice")
    Q_INTERFACES(ZDeviceRegister)

public:
    ZTestDeviceRegister();
    QList<ZDevice *> aliveDevices() override;

private:
    int m_calls = 0;
};
