/*
 * Resolves a setting through stored value, declared default and caller's fallback, and tells
 * connected receivers when the outcome changes. Values set at run time sit in a hash that is
 * looked at before the virtual readStoredValue, and each set or removal also goes to
 * writeStoredValue, which a subclass can override to persist it. Listeners are kept per key as
 * guarded pointers with slot names and are called by name through the meta-object system. The
 * static functions work on one process-wide pointer to a configuration.
 */
#include "ZAbstractAppConfig.h"

#include "SettingStore.h"
#include "ZSettingsFile.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMetaMethod>
#include <QtCore/QPointer>

namespace {

ZAbstractAppConfig *s_config = nullptr;

struct Listener
{
    QPointer<QObject> receiver;
    QByteArray slot; // bare method name
    Qt::ConnectionType type;
};

// "updateSize", "updateSize()" and SLOT(updateSize()) all name one slot.
QByteArray slotName(const char *slot)
{
    // SLOT() puts a digit before the signature: "1updateSize()" loses the 1, is cut at the
    // parenthesis and leaves "updateSize".
    QByteArray name(slot ? slot : "");
    if (!name.isEmpty() && name.at(0) >= '0' && name.at(0) <= '9')
        name.remove(0, 1);
    const int paren = int(name.indexOf('('));
    if (paren >= 0)
        name.truncate(paren);
    return name.trimmed();
}

} // namespace

class ZAbstractAppConfigPrivate
{
public:
    QHash<QString, QVariant> values;
    QHash<QString, QList<Listener>> listeners;

    // Drops the destroyed receivers of a key, and the key's entry once no listener is left, so a
    // reference into the hash must be taken after this call.
    void prune(const QString &key)
    {
        auto it = listeners.find(key);
        if (it == listeners.end())
            return;
        it->removeIf([](const Listener &l) { return l.receiver.isNull(); });
        if (it->isEmpty())
            listeners.erase(it);
    }
};

ZAbstractAppConfig::ZAbstractAppConfig(QObject *parent)
    : QObject(parent), d_ptr(new ZAbstractAppConfigPrivate)
{
    s_config = this;
}

ZAbstractAppConfig::~ZAbstractAppConfig()
{
    // Only the current configuration clears the pointer; an older one that is still alive does not
    // take its place.
    if (s_config == this)
        s_config = nullptr;
}

ZAbstractAppConfig *ZAbstractAppConfig::config()
{
    return s_config;
}

QVariant ZAbstractAppConfig::setting(const QString &key, const QVariant &defaultValue)
{
    if (s_config) {
        const QVariant stored = s_config->value(key);
        if (stored.isValid())
            return stored;
    } else if (const ZSettingsFile *file = ZSettingsFile::current()) {
        const QVariant stored = file->value(key);
        if (stored.isValid())
            return stored;
    }
    if (SettingStore *store = SettingStore::Self()) {
        const QVariant declared = store->defaultValue(key);
        if (declared.isValid())
            return declared;
    }
    return defaultValue;
}

bool ZAbstractAppConfig::setSetting(const QString &key, const QVariant &value)
{
    if (!s_config)
        return false;
    s_config->setValue(key, value);
    return true;
}

QVariant ZAbstractAppConfig::value(const QString &key) const
{
    Q_D(const ZAbstractAppConfig);
    const auto it = d->values.constFind(key);
    return it != d->values.cend() ? *it : readStoredValue(key);
}

bool ZAbstractAppConfig::contains(const QString &key) const
{
    Q_D(const ZAbstractAppConfig);
    return d->values.contains(key) || readStoredValue(key).isValid();
}

void ZAbstractAppConfig::setValue(const QString &key, const QVariant &value)
{
    Q_D(ZAbstractAppConfig);
    // Resolved values are compared, not stored ones: with a declared default of 5 and nothing
    // stored, storing 5 runs no slot.
    const QVariant before = setting(key);
    if (value.isValid())
        d->values.insert(key, value);
    else
        d->values.remove(key);
    // Must come before the second read: after a removal, value() falls back to readStoredValue and
    // would still find the old value.
    writeStoredValue(key, value);
    const QVariant after = setting(key);
    // QVariant can find an int 1 equal to a double 1.0, so a change of type alone is checked
    // separately.
    if (after == before && after.metaType() == before.metaType())
        return;

    d->prune(key);
    // A copy: a slot may connect, disconnect or destroy receivers.
    const QList<Listener> listeners = d->listeners.value(key);
    // If a slot deletes this configuration, the remaining listeners are not called.
    const QPointer<ZAbstractAppConfig> self(this);
    for (const Listener &l : listeners) {
        if (!self)
            return;
        if (QObject *receiver = l.receiver.data())
            QMetaObject::invokeMethod(receiver, l.slot.constData(), l.type);
    }
}

QVariant ZAbstractAppConfig::readStoredValue(const QString &) const
{
    return QVariant();
}

void ZAbstractAppConfig::writeStoredValue(const QString &, const QVariant &)
{
}

void ZAbstractAppConfig::removeValue(const QString &key)
{
    setValue(key, QVariant());
}

bool ZAbstractAppConfig::connectToSettingChanged(QObject *receiver, const char *slot,
                                                 const QString &key, Qt::ConnectionType type)
{
    Q_D(ZAbstractAppConfig);
    const QByteArray name = slotName(slot);
    // Only a method without parameters matches, because the name is looked up with empty
    // parentheses.
    if (!receiver || name.isEmpty()
        || receiver->metaObject()->indexOfMethod(QByteArray(name + "()").constData()) < 0) {
        qWarning("ZAbstractAppConfig: %s has no slot %s() to call for \"%s\"",
                 receiver ? receiver->metaObject()->className() : "null receiver",
                 name.constData(), qUtf8Printable(key));
        return false;
    }
    d->prune(key);
    QList<Listener> &list = d->listeners[key];
    // A repeated connection succeeds without a second entry, so the slot runs once per change and
    // the first connection type stays.
    for (const Listener &l : std::as_const(list)) {
        if (l.receiver == receiver && l.slot == name)
            return true;
    }
    list.append(Listener{receiver, name, type});
    return true;
}

bool ZAbstractAppConfig::disconnectFromSettingChanged(QObject *receiver, const char *slot,
                                                      const QString &key)
{
    Q_D(ZAbstractAppConfig);
    auto it = d->listeners.find(key);
    if (it == d->listeners.end())
        return false;
    const QByteArray name = slotName(slot);
    const auto removed = it->removeIf([&](const Listener &l) {
        return l.receiver.isNull() || (l.receiver == receiver && l.slot == name);
    });
    if (it->isEmpty())
        d->listeners.erase(it);
    return removed > 0;
}
