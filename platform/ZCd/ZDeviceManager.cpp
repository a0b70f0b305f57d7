#include "ZDeviceManager.h"
#include "ZDevice.h"
#include "ZDeviceRegister.h"

#include <ZLog.h>
#include <ZPluginFolderLoader.h>

#include <QtCore/QPluginLoader>
#include <QtCore/QPointer>

#include <memory>
#include <vector>

namespace {
const char logCategory[] = "ZCd";
const char sourcePath[] = "platform/ZCd/ZDeviceManager";
} // namespace

class ZDeviceManagerPrivate
{
public:
    struct Entry
    {
        QPointer<ZDeviceRegister> deviceRegister;
        // Null for registers added by addRegister.
        std::unique_ptr<QPluginLoader> loader;
    };

    std::vector<Entry> registers;
    QList<QPointer<ZDevice>> devices;
    // Removed devices whose deferred deletion may still be pending; deleted
    // at the latest before their plug-in unloads.
    QList<QPointer<ZDevice>> leaving;
    QStringList errors;
};

ZDeviceManager::ZDeviceManager(QObject *parent) : QObject(parent), d(std::make_unique<ZDeviceManagerPrivate>())
{
}

ZDeviceManager::~ZDeviceManager()
{
    unloadAll();
}

int ZDeviceManager::loadDevicePlugins(const QString &folder)
{
    ZPluginFolderLoader loader(ZDeviceRegister_iid);
    loader.setRefusedHandler([this](const QString &path, QPluginLoader &pluginLoader,
                                    ZPluginFolderLoader::Refusal refusal, const QString &reason) {
        if (refusal == ZPluginFolderLoader::Refusal::NoInterface) {
            d->errors.append(
                QStringLiteral("%1: not a device register (%2)").arg(path, QLatin1String(ZDeviceRegister_iid)));
            pluginLoader.unload();
            return;
        }
        d->errors.append(QStringLiteral("%1: %2").arg(path, reason));
    });
    int added = 0;
    const bool listed = loader.load(folder, [this, &added](const QString &path, const QString &, QObject *instance,
                                                           std::unique_ptr<QPluginLoader> pluginLoader) {
        ZDeviceRegister *deviceRegister = qobject_cast<ZDeviceRegister *>(instance);
        bool initialised = false;
        try {
            initialised = deviceRegister && deviceRegister->registerInitialize();
        } catch (...) {
            initialised = false;
        }
        if (!initialised) {
            d->errors.append(QStringLiteral("%1: the register did not initialise").arg(path));
            pluginLoader->unload();
            return;
        }
        addRegister(deviceRegister);
        d->registers.back().loader = std::move(pluginLoader);
        ZLog::logStream(logCategory, Q_FUNC_INFO, sourcePath, __LINE__)
            << "Loaded device plug-in" << path << "register" << deviceRegister->id();
        ++added;
    });
    if (!listed)
        d->errors.append(QStringLiteral("%1: no such folder").arg(folder));
    return added;
}

void ZDeviceManager::addRegister(ZDeviceRegister *deviceRegister)
{
    if (!deviceRegister)
        return;
    for (const auto &entry : d->registers) {
        if (entry.deviceRegister == deviceRegister)
            return;
    }
    ZDeviceManagerPrivate::Entry entry;
    entry.deviceRegister = deviceRegister;
    d->registers.push_back(std::move(entry));
    connect(deviceRegister, &ZDeviceRegister::deviceRemoved, this, [this](ZDevice *device) {
        for (qsizetype i = d->devices.size() - 1; i >= 0; --i) {
            if (d->devices.at(i) == device || d->devices.at(i).isNull())
                d->devices.removeAt(i);
        }
        d->leaving.removeAll(QPointer<ZDevice>());
        d->leaving.append(device);
        Q_EMIT deviceRemoved(device);
    }, Qt::DirectConnection);
}

QList<ZDeviceRegister *> ZDeviceManager::registers() const
{
    QList<ZDeviceRegister *> result;
    for (const auto &entry : d->registers) {
        if (entry.deviceRegister)
            result.append(entry.deviceRegister);
    }
    return result;
}

QList<ZDevice *> ZDeviceManager::refreshDevices()
{
    QList<ZDevice *> added;
    for (const auto &entry : d->registers) {
        if (!entry.deviceRegister)
            continue;
        QList<ZDevice *> alive;
        try {
            alive = entry.deviceRegister->aliveDevices();
        } catch (const std::exception &e) {
            ZLog::logStream(logCategory, Q_FUNC_INFO, sourcePath, __LINE__)
                << "Listing devices of" << entry.deviceRegister->id() << "failed:" << e.what();
        } catch (...) {
            ZLog::logStream(logCategory, Q_FUNC_INFO, sourcePath, __LINE__)
                << "Listing devices of" << entry.deviceRegister->id() << "failed";
        }
        for (ZDevice *device : std::as_const(alive)) {
            if (!device || d->devices.contains(device))
                continue;
            d->devices.append(device);
            added.append(device);
            Q_EMIT deviceAdded(device);
        }
    }
    return added;
}

QList<ZDevice *> ZDeviceManager::devices() const
{
    QList<ZDevice *> result;
    for (const QPointer<ZDevice> &device : d->devices) {
        if (device)
            result.append(device);
    }
    return result;
}

QStringList ZDeviceManager::errors() const
{
    return d->errors;
}

void ZDeviceManager::unloadAll()
{
    // Devices first: their code lives in the plug-ins.
    const QList<QPointer<ZDevice>> devices = d->devices + d->leaving;
    d->devices.clear();
    d->leaving.clear();
    for (const QPointer<ZDevice> &device : devices) {
        if (!device)
            continue;
        device->clearProperties();
        delete device.data();
    }
    for (auto &entry : d->registers) {
        if (entry.deviceRegister) {
            disconnect(entry.deviceRegister, nullptr, this, nullptr);
            try {
                entry.deviceRegister->registerCleanup();
            } catch (...) {
            }
        }
        // Deletes the plug-in's object, then unloads the library.
        if (entry.loader)
            entry.loader->unload();
    }
    d->registers.clear();
}
