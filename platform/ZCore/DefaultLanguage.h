#pragma once

#include "zcore_global.h"

#include <QtCore/QLocale>

namespace ZCore {

// The language the application starts in: the one set by the application
// (usually the product's default), else the system locale's.
ZCORE_EXPORT QLocale::Language defaultLanguage();
ZCORE_EXPORT void setDefaultLanguage(QLocale::Language language);

} // namespace ZCore
