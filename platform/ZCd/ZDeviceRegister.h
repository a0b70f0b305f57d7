#pragma once

#include "zcd_global.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QObject>

#include <atomic>

class ZDevice;

// The object of a device plug-in: it finds the plug-in's devices. The
// framework owns the devices that aliveDevices() returns; a register gives a
// device back with removeDevice() (for example when the camera is unplugged).
class ZCD_EXPORT ZDeviceRegister : public QObject
{
    Q_OBJECT

public:
    explicit ZDeviceRegister(QObject *parent = nullptr);
    ~ZDeviceRegister() override;

    QByteArray id() const;
    void setId(const QByteArray &id);

    // Called once after loading / before unloading; nothing by default.
    virtual bool registerInitialize();
    virtual void registerCleanup();
    // A device by id; the default makes none.
    virtual ZDevice *createDevice(const QByteArray &deviceId);
    // Releases the device's properties and deletes it from its event loop.
    virtual void destroyDevice(ZDevice *device);
    // The devices that can be opened now, as new objects; none by default.
    // The framework may call it on a thread of its own: a register that makes
    // devices one by one emits deviceFound for each as it is made, and stops
    // early once enumerationCancelled() holds.
    virtual QList<ZDevice *> aliveDevices();

    // Asks a running aliveDevices() to return soon (the framework unloads);
    // cleared by clearEnumerationCancel().
    void cancelEnumeration();
    void clearEnumerationCancel();
    bool enumerationCancelled() const;

Q_SIGNALS:
    // The device leaves the framework; emitted before it is destroyed.
    void deviceRemoved(ZDevice *device);
    // A device that a running aliveDevices() has made, told at once on the
    // enumerating thread so that it can be shown before the rest; it is in
    // aliveDevices()'s result as well.
    void deviceFound(ZDevice *device);

protected:
    // Takes a device out of the framework: emits deviceRemoved, then
    // destroyDevice. Safe inside the device's own signal emission (the
    // deletion is deferred to its event loop) and for repeated calls (only the
    // first counts).
    void removeDevice(ZDevice *device);

private:
    Q_DISABLE_COPY(ZDeviceRegister)
    QByteArray m_id;
    std::atomic_bool m_cancel{false};
};

#define ZDeviceRegister_iid "zcd.device_register/1.0"
Q_DECLARE_INTERFACE(ZDeviceRegister, ZDeviceRegister_iid)
