#pragma once

#include "zmgui_global.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QVariant>

// Known to the meta-type system also as "SettingConfig".
using SettingConfig = QMap<QString, QByteArray>;
using SettingMacroConfig = QMap<QString, QHash<int, QString>>;

// The settings that this library declares, with their keys and the
// functions that build their defaults.
namespace ZMGuiSettings {

ZMGUI_EXPORT extern const QString linkLegendKey;                // int, 0
ZMGUI_EXPORT extern const QString handleOpacityKey;             // int percent of transparency, 0
ZMGUI_EXPORT extern const QString handleSizeKey;                // double, 5.0
ZMGUI_EXPORT extern const QString handleColorKey;               // QColor, white
ZMGUI_EXPORT extern const QString placePointBHKey;              // int, 0
ZMGUI_EXPORT extern const QString settingConfigurationKey;      // SettingConfig, empty
ZMGUI_EXPORT extern const QString settingMacroConfigurationKey; // SettingMacroConfig, empty

ZMGUI_EXPORT QVariant linkLegendDefault();
ZMGUI_EXPORT QVariant handleOpacityDefault();
ZMGUI_EXPORT QVariant handleSizeDefault();
ZMGUI_EXPORT QVariant handleColorDefault();
ZMGUI_EXPORT QVariant placePointBHDefault();
ZMGUI_EXPORT QVariant settingConfigurationDefault();
ZMGUI_EXPORT QVariant settingMacroConfigurationDefault();

// The declared default of one of the keys above; invalid for another key.
ZMGUI_EXPORT QVariant declaredDefault(const QString &key);

// The current value of a setting: what the configuration answers, else the
// default declared here, whether or not a store or configuration exists.
ZMGUI_EXPORT QVariant value(const QString &key);

} // namespace ZMGuiSettings

Q_DECLARE_METATYPE(SettingMacroConfig)
