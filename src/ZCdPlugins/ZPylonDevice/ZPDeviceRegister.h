#pragma once

#include <ZDeviceRegister.h>

// The plug-in object: brings pylon up and down, and lists the cameras that
// can be opened, one ZPDevice each.
class ZPDeviceRegister : public ZDeviceRegister
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "devices.pylondevice")
    Q_INTERFACES(ZDeviceRegister)

public:
    ZPDeviceRegister();
    ~ZPDeviceRegister() override;

    QList<ZDevice *> aliveDevices() override;
};
