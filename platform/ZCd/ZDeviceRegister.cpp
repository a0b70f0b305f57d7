#include "ZDeviceRegister.h"
#include "ZDevice.h"

ZDeviceRegister::ZDeviceRegister(QObject *parent) : QObject(parent)
{
}

ZDeviceRegister::~ZDeviceRegister() = default;

QByteArray ZDeviceRegister::id() const
{
    return m_id;
}

void ZDeviceRegister::setId(const QByteArray &id)
{
    m_id = id;
}

bool ZDeviceRegister::registerInitialize()
{
    return true;
}

void ZDeviceRegister::registerCleanup()
{
}

ZDevice *ZDeviceRegister::createDevice(const QByteArray &)
{
    return nullptr;
}

void ZDeviceRegister::destroyDevice(ZDevice *device)
{
    if (!device)
        return;
    device->clearProperties();
    // A removal runs inside the device's own signal, so the device must
    // outlive the emission: delete it from its event loop.
    device->deleteLater();
}

QList<ZDevice *> ZDeviceRegister::aliveDevices()
{
    return QList<ZDevice *>();
}

void ZDeviceRegister::cancelEnumeration()
{
    m_cancel = true;
}

void ZDeviceRegister::clearEnumerationCancel()
{
    m_cancel = false;
}

bool ZDeviceRegister::enumerationCancelled() const
{
    return m_cancel;
}

void ZDeviceRegister::removeDevice(ZDevice *device)
{
    if (!device || !device->markRemoved())
        return;
    Q_EMIT deviceRemoved(device);
    destroyDevice(device);
}
