#include "ZDeviceManager.h"
#include "ZDevice.h"
#include "ZDeviceRegister.h"

#include <ZLog.h>
#include <ZPluginFolderLoader.h>

#include <QtCore/QPluginLoader>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QThread>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {
const char logCategory[] = "ZCd";
const char sourcePath[] = "platform/ZCd/ZDeviceManager";
// Devices added per turn of the event loop while an enumeration delivers.
constexpr int kDevicesPerTurn = 50;

QList<ZDevice *> aliveDevicesOf(ZDeviceRegister *deviceRegister)
{
    try {
        return deviceRegister->aliveDevices();
    } catch (const std::exception &e) {
        ZLog::logStream(logCategory, Q_FUNC_INFO, sourcePath, __LINE__)
            << "Listing devices of" << deviceRegister->id() << "failed:" << e.what();
    } catch (...) {
        ZLog::logStream(logCategory, Q_FUNC_INFO, sourcePath, __LINE__)
            << "Listing devices of" << deviceRegister->id() << "failed";
    }
    return {};
}
} // namespace

class ZDeviceManagerPrivate
{
public:
    struct Entry
    {
        // Becomes null when the register is destroyed, so it is tested before each use.
        QPointer<ZDeviceRegister> deviceRegister;
        // Null for registers added by addRegister.
        std::unique_ptr<QPluginLoader> loader;
    };

    std::vector<Entry> registers;
    QList<QPointer<ZDevice>> devices;
    // Removed devices whose deferred deletion may still be pending; deleted
    // at the latest before their plug-in unloads.
    QList<QPointer<ZDevice>> leaving;
    // Grows across calls; unloadAll leaves it as it is.
    QStringList errors;

    // The background enumeration: the worker hands devices over (moved to the
    // manager's thread) through `found`; `posted` tells whether a takeFound
    // is on its way.
    std::thread worker;
    std::atomic_bool enumerating{false};
    std::mutex foundMutex;
    QList<QPointer<ZDevice>> found;
    bool posted = false;
    bool workerDone = false;
};

ZDeviceManager::ZDeviceManager(QObject *parent) : QObject(parent), d(std::make_unique<ZDeviceManagerPrivate>())
{
}

ZDeviceManager::~ZDeviceManager()
{
    // Needed because a QPluginLoader that is merely destroyed leaves its library loaded.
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
    // A second connection to the same register would announce each removal twice.
    for (const auto &entry : d->registers) {
        if (entry.deviceRegister == deviceRegister)
            return;
    }
    ZDeviceManagerPrivate::Entry entry;
    entry.deviceRegister = deviceRegister;
    d->registers.push_back(std::move(entry));
    // The direct connection runs this before the register's emit returns, so the lists are up to
    // date when the register carries on.
    connect(deviceRegister, &ZDeviceRegister::deviceRemoved, this, [this](ZDevice *device) {
        // Walks backwards so that removeAt does not shift entries still to be visited. With [A,
        // null, B] and B removed, index 2 and then index 1 go, and A stays at 0.
        for (qsizetype i = d->devices.size() - 1; i >= 0; --i) {
            if (d->devices.at(i) == device || d->devices.at(i).isNull())
                d->devices.removeAt(i);
        }
        // Drops entries whose deferred deletion has happened, which keeps the list from growing.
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
    waitForEnumeration();
    QList<ZDevice *> added;
    for (const auto &entry : d->registers) {
        if (!entry.deviceRegister)
            continue;
        const QList<ZDevice *> alive = aliveDevicesOf(entry.deviceRegister);
        for (ZDevice *device : alive) {
            if (!device || d->devices.contains(device))
                continue;
            d->devices.append(device);
            added.append(device);
            Q_EMIT deviceAdded(device);
        }
    }
    return added;
}

void ZDeviceManager::startEnumeration()
{
    if (d->enumerating)
        return;
    if (d->worker.joinable())
        d->worker.join();
    QList<ZDeviceRegister *> registers;
    for (const auto &entry : d->registers) {
        if (entry.deviceRegister) {
            entry.deviceRegister->clearEnumerationCancel();
            registers.append(entry.deviceRegister);
        }
    }
    {
        std::lock_guard<std::mutex> lock(d->foundMutex);
        d->workerDone = false;
    }
    d->enumerating = true;
    QThread *home = thread();
    const auto deliver = [this, home](ZDevice *device) {
        // Made on this thread: its events belong to the manager's.
        if (device->thread() == QThread::currentThread())
            device->moveToThread(home);
        std::lock_guard<std::mutex> lock(d->foundMutex);
        d->found.append(device);
        if (!d->posted) {
            d->posted = true;
            QMetaObject::invokeMethod(this, [this] { takeFound(kDevicesPerTurn); }, Qt::QueuedConnection);
        }
    };
    // The registers outlive the worker: unloadAll joins it first.
    d->worker = std::thread([this, registers, deliver] {
        for (ZDeviceRegister *deviceRegister : registers) {
            if (deviceRegister->enumerationCancelled())
                break;
            QSet<ZDevice *> delivered;
            const QMetaObject::Connection connection =
                connect(deviceRegister, &ZDeviceRegister::deviceFound, deviceRegister,
                        [&delivered, &deliver](ZDevice *device) {
                            if (device && !delivered.contains(device)) {
                                delivered.insert(device);
                                deliver(device);
                            }
                        },
                        Qt::DirectConnection);
            const QList<ZDevice *> alive = aliveDevicesOf(deviceRegister);
            disconnect(connection);
            for (ZDevice *device : alive) {
                if (device && !delivered.contains(device))
                    deliver(device);
            }
        }
        std::lock_guard<std::mutex> lock(d->foundMutex);
        d->workerDone = true;
        if (!d->posted) {
            d->posted = true;
            QMetaObject::invokeMethod(this, [this] { takeFound(kDevicesPerTurn); }, Qt::QueuedConnection);
        }
    });
}

bool ZDeviceManager::isEnumerating() const
{
    return d->enumerating;
}

void ZDeviceManager::waitForEnumeration()
{
    if (d->worker.joinable())
        d->worker.join();
    takeFound(-1);
}

void ZDeviceManager::takeFound(int limit)
{
    QList<QPointer<ZDevice>> batch;
    bool finished = false;
    {
        std::lock_guard<std::mutex> lock(d->foundMutex);
        const qsizetype n = limit < 0 ? d->found.size() : qMin<qsizetype>(limit, d->found.size());
        batch = d->found.mid(0, n);
        d->found.remove(0, n);
        finished = d->workerDone && d->found.isEmpty() && d->enumerating;
        if (!d->found.isEmpty() && limit >= 0) {
            // The rest in later turns, so that the thread answers meanwhile.
            QMetaObject::invokeMethod(this, [this] { takeFound(kDevicesPerTurn); }, Qt::QueuedConnection);
        } else {
            d->posted = false;
        }
    }
    for (const QPointer<ZDevice> &device : std::as_const(batch)) {
        // Gone already when its register removed it on the way.
        if (!device || d->devices.contains(device.data()))
            continue;
        d->devices.append(device);
        Q_EMIT deviceAdded(device);
    }
    if (finished) {
        d->enumerating = false;
        Q_EMIT enumerationFinished();
    }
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
    // An enumeration still running is told to end, and what it found is
    // taken so that it is deleted with the rest.
    for (const auto &entry : d->registers) {
        if (entry.deviceRegister)
            entry.deviceRegister->cancelEnumeration();
    }
    waitForEnumeration();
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
