#pragma once

#include "zcd_global.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QStringList>

#include <memory>

class ZDevice;
class ZDeviceRegister;
class ZDeviceManagerPrivate;

// The framework's side of device plug-ins: loads them from a devices folder,
// asks their registers for devices and owns those devices until the register
// removes them or the manager unloads.
class ZCD_EXPORT ZDeviceManager : public QObject
{
    Q_OBJECT

public:
    explicit ZDeviceManager(QObject *parent = nullptr);
    // Deletes the devices, cleans up and unloads the plug-ins.
    ~ZDeviceManager() override;

    // Loads every library in the folder whose plug-in object answers the
    // device-register interface and whose registerInitialize() succeeds.
    // Returns how many registers were added; the reasons for the others are in
    // errors().
    int loadDevicePlugins(const QString &folder);
    // A register that does not come from a plug-in; the caller keeps owning it
    // and must keep it alive while the manager uses it.
    void addRegister(ZDeviceRegister *deviceRegister);
    QList<ZDeviceRegister *> registers() const;

    // Asks every register for its alive devices and takes them over. Returns
    // the devices added by this call. A running enumeration is finished
    // first.
    QList<ZDevice *> refreshDevices();
    // The same on a thread of its own, so that this object's thread stays
    // free: each device is added (deviceAdded, on this object's thread) as it
    // arrives, a few at a time; enumerationFinished() follows the last. Does
    // nothing while an enumeration runs.
    void startEnumeration();
    bool isEnumerating() const;
    // Waits for the running enumeration and adds what it found.
    void waitForEnumeration();
    QList<ZDevice *> devices() const;

    QStringList errors() const;

    // Ends a running enumeration early, deletes the devices, calls
    // registerCleanup() and unloads the plug-ins.
    void unloadAll();

Q_SIGNALS:
    void deviceAdded(ZDevice *device);
    void deviceRemoved(ZDevice *device);
    void enumerationFinished();

private:
    // Adds devices that the enumeration delivered; at most `limit` of them.
    void takeFound(int limit);
    Q_DISABLE_COPY(ZDeviceManager)
    std::unique_ptr<ZDeviceManagerPrivate> d;
};
