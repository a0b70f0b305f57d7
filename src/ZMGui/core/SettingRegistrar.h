#pragma once

#include <QtCore/QVariant>

// Declares one setting in the setting store when constructed, as a static
// object during the module's static initialisation. Nothing is declared
// when there is no store. Each module that declares settings compiles this
// unit in itself (its symbols stay inside the module).
class SettingRegistrar
{
public:
    using DefaultFunction = QVariant (*)();

    SettingRegistrar(const char *key, DefaultFunction defaultValue, bool flag);

    SettingRegistrar(const SettingRegistrar &) = delete;
    SettingRegistrar &operator=(const SettingRegistrar &) = delete;
};
