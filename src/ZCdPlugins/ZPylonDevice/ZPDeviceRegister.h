#pragma once

#include <ZDeviceRegister.h>

#include <memory>

class ZPDeviceRegisterPrivate;

// The plug-in object: brings pylon up and down, and lists the cameras that
// can be opened, one ZPDevice each. A camera that already has a device of
// this register is not offered again, even when pylon still reports it as
// accessible (a camera whose open failed), so one camera stays one device
// across refreshes.
class ZPDeviceRegister : public ZDeviceRegister
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "devices.pylondevice")
    Q_INTERFACES(ZDeviceRegister)

public:
    ZPDeviceRegister();
    ~ZPDeviceRegister() override;

    QList<ZDevice *> aliveDevices() override;

private:
    std::unique_ptr<ZPDeviceRegisterPrivate> d;
};
