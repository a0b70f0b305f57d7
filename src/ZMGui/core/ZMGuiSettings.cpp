/*
 * Defines the keys and default values of the library's settings and makes them known to the
 * application. Each default has a builder function, which declaredDefault looks up by key and a
 * SettingRegistrar receives by pointer. Registration happens while the static objects of this unit
 * are constructed, in order of definition: keys first, then the meta types, then the registrars.
 * Reads go through value(), which passes the declared default along as the fallback.
 */
#include "ZMGuiSettings.h"

#include "SettingRegistrar.h"

#include <ZAbstractAppConfig.h>

#include <QtGui/QColor>

namespace ZMGuiSettings {

const QString linkLegendKey = QStringLiteral("elements/figures/link_legend");
const QString handleOpacityKey = QStringLiteral("elements/figures/handle_opacity");
const QString handleSizeKey = QStringLiteral("elements/figures/handle_size");
const QString handleColorKey = QStringLiteral("elements/figures/handle_color");
const QString placePointBHKey = QStringLiteral("elements/figures/placepointbh");
const QString settingConfigurationKey = QStringLiteral("elements/setting_configuration");
const QString settingMacroConfigurationKey = QStringLiteral("elements/setting_macro_configuration");

// The variant's type is part of the default: int(0) makes an int variant, while the 5.0 of the
// handle size makes a double.
QVariant linkLegendDefault() { return QVariant(int(0)); }
QVariant handleOpacityDefault() { return QVariant(int(0)); }
QVariant handleSizeDefault() { return QVariant(5.0); }
QVariant handleColorDefault() { return QVariant(QColor(Qt::white)); }
QVariant placePointBHDefault() { return QVariant(int(0)); }
QVariant settingConfigurationDefault() { return QVariant::fromValue(SettingConfig()); }
QVariant settingMacroConfigurationDefault() { return QVariant::fromValue(SettingMacroConfig()); }

QVariant declaredDefault(const QString &key)
{
    // Built once, at the first call, from the key constants above, so no static initialiser of
    // another unit may call this: the keys might not be constructed yet.
    static const QHash<QString, QVariant (*)()> defaults = {
        {linkLegendKey, &linkLegendDefault},
        {handleOpacityKey, &handleOpacityDefault},
        {handleSizeKey, &handleSizeDefault},
        {handleColorKey, &handleColorDefault},
        {placePointBHKey, &placePointBHDefault},
        {settingConfigurationKey, &settingConfigurationDefault},
        {settingMacroConfigurationKey, &settingMacroConfigurationDefault},
    };
    // For an unknown key QHash::value returns a null function pointer, hence the test before the
    // call.
    const auto fn = defaults.value(key);
    return fn ? fn() : QVariant();
}

QVariant value(const QString &key)
{
    // The default is an argument, so it is built on each call, even if a stored value wins.
    return ZAbstractAppConfig::setting(key, declaredDefault(key));
}

} // namespace ZMGuiSettings

namespace {

// The name is passed because SettingConfig is only an alias, which the meta-type system could not
// otherwise find by that string.
const int s_settingConfigType = qRegisterMetaType<SettingConfig>("SettingConfig");
// No name is needed here: Q_DECLARE_METATYPE in the header supplies it.
const int s_settingMacroConfigType = qRegisterMetaType<SettingMacroConfig>();

using namespace ZMGuiSettings;
// The registrars take plain literals that repeat the key constants. Change both together, or a
// setting is registered under one key and read under another.
const SettingRegistrar s_linkLegend("elements/figures/link_legend", &linkLegendDefault, true);
const SettingRegistrar s_handleOpacity("elements/figures/handle_opacity", &handleOpacityDefault, true);
const SettingRegistrar s_handleSize("elements/figures/handle_size", &handleSizeDefault, true);
const SettingRegistrar s_handleColor("elements/figures/handle_color", &handleColorDefault, true);
const SettingRegistrar s_placePointBH("elements/figures/placepointbh", &placePointBHDefault, true);
const SettingRegistrar s_settingConfiguration("elements/setting_configuration",
                                              &settingConfigurationDefault, false);
const SettingRegistrar s_settingMacroConfiguration("elements/setting_macro_configuration",
                                                   &settingMacroConfigurationDefault, false);

} // namespace
