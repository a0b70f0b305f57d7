#pragma once

#include <ZDevice.h>

// A device that only has a model ("listed") and a serial.
class ZTestListedDevice : public ZDevice
{
    Q_OBJECT

public:
    explicit ZTestListedDevice(QByteArray serial);
    QByteArray tryGetModel() const override;
    QByteArray tryGetSerial() const override;

private:
    QByteArray m_serial;
};
