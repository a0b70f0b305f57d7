/*
 * Registers one setting under its UTF-8 key, handing the store the default as a function, not a
 * computed value.
 */
#include "SettingRegistrar.h"

#include <SettingStore.h>

SettingRegistrar::SettingRegistrar(const char *key, DefaultFunction defaultValue, bool flag)
{
    const QString name = QString::fromUtf8(key);
    SettingStore *store = SettingStore::Self();
    if (!store)
        return;
    store->registerSetting(Setting{name, defaultValue, flag});
}
