#include "ZTestDeviceRegister.h"

ZTestDeviceRegister::ZTestDeviceRegister()
{
    setId("TestDeviceRegister");
}

QList<ZDevice *> ZTestDeviceRegister::aliveDevices()
{
    // Each call finds the cameras not opened yet: two the first time.
    if (m_calls++ > 0)
        return {};
    QList<ZDevice *> devices;
    for (const QByteArray &serial : {QByteArray("1"), QByteArray("2")}) {
        auto *device = new ZTestPluginDevice(serial);
        connect(device, &ZTestPluginDevice::removed, device, [this, device] { removeDevice(device); },
                Qt::DirectConnection);
        devices.append(device);
    }
    return devices;
}
