/*
 * Keeps the declared settings in a list in arrival order, with a hash from each key to the
 * position of its first declaration. Registration and lookups take one mutex, and lookups return
 * copies, so nothing handed out points into the list. The store in use is a replaceable pointer
 * that starts at a function-local static store, so declarations made during static initialisation
 * can already find it.
 */
#include "SettingStore.h"

#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QDebug>

class SettingStorePrivate
{
public:
    mutable QMutex mutex;
    QList<Setting> settings;
    QHash<QString, int> index; // key -> first declaration
};

namespace {

SettingStore *processStore()
{
    static SettingStore store;
    return &store;
}

// The holder has a trivial destructor, so the pointer can still be read when the static store is
// destroyed at exit.
struct SelfHolder
{
    SettingStore *self = processStore();
};

SelfHolder &selfHolder()
{
    static SelfHolder holder;
    return holder;
}

// Makes the store exist before any module that links this library runs its
// own static initialisation.
const bool s_storeReady = (selfHolder(), true);

} // namespace

SettingStore::SettingStore() : d_ptr(new SettingStorePrivate) {}

SettingStore::~SettingStore()
{
    if (selfHolder().self == this)
        selfHolder().self = nullptr;
}

SettingStore *SettingStore::Self()
{
    return selfHolder().self;
}

SettingStore *SettingStore::setSelf(SettingStore *store)
{
    SettingStore *previous = selfHolder().self;
    selfHolder().self = store;
    return previous;
}

void SettingStore::registerSetting(Setting setting)
{
    Q_D(SettingStore);
    QMutexLocker lock(&d->mutex);
    if (d->index.contains(setting.key))
        qWarning("SettingStore: setting \"%s\" declared more than once", qUtf8Printable(setting.key));
    else
        d->index.insert(setting.key, int(d->settings.size()));
    // Repeats are appended too, after the index has taken the old size as position: keys a, b, a
    // give a = 0, b = 1 and three list entries.
    d->settings.append(std::move(setting));
}

bool SettingStore::contains(const QString &key) const
{
    Q_D(const SettingStore);
    QMutexLocker lock(&d->mutex);
    return d->index.contains(key);
}

Setting SettingStore::setting(const QString &key) const
{
    Q_D(const SettingStore);
    QMutexLocker lock(&d->mutex);
    const auto it = d->index.constFind(key);
    return it == d->index.cend() ? Setting() : d->settings.at(*it);
}

QVariant SettingStore::defaultValue(const QString &key) const
{
    // Built outside the lock: a default function may look at other settings.
    const Setting s = setting(key);
    return s.defaultValue ? s.defaultValue() : QVariant();
}

QList<Setting> SettingStore::settings() const
{
    Q_D(const SettingStore);
    QMutexLocker lock(&d->mutex);
    return d->settings;
}
