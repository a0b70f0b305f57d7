#include "ZTestListedDevice.h"

ZTestListedDevice::ZTestListedDevice(QByteArray serial) : m_serial(std::move(serial)) {}

QByteArray ZTestListedDevice::tryGetModel() const
{
    return "listed";
}

QByteArray ZTestListedDevice::tryGetSerial() const
{
    return m_serial;
}
