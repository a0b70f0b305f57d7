#pragma once

#include "Setting.h"
#include "zcore_global.h"

#include <QtCore/QList>
#include <QtCore/QScopedPointer>

class SettingStorePrivate;

// The one store in which the modules declare their settings, usually during
// their static initialisation. Defaults are built on demand by the declared
// functions.
class ZCORE_EXPORT SettingStore
{
public:
    SettingStore();
    ~SettingStore();

    // The store in use, or null when there is none. A process-wide store
    // exists from the moment this library is loaded.
    static SettingStore *Self();
    // Selects the store in use (null for none); returns the previous one. The
    // caller keeps ownership of the store it passes.
    static SettingStore *setSelf(SettingStore *store);

    // Declares a setting. A key declared again keeps its first declaration.
    void registerSetting(Setting setting);

    bool contains(const QString &key) const;
    // The first declaration of the key, or a setting without key.
    Setting setting(const QString &key) const;
    // The declared default, built now; invalid for an undeclared key.
    QVariant defaultValue(const QString &key) const;
    // Every declaration in the order received, repeated ones included.
    QList<Setting> settings() const;

private:
    Q_DISABLE_COPY(SettingStore)
    QScopedPointer<SettingStorePrivate> d_ptr;
    Q_DECLARE_PRIVATE(SettingStore)
};
