#pragma once

#include "zbranding_global.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QLocale>
#include <QtCore/QString>

#include <cstdint>

// The product's identity, read once from the resource ":/branding/brand.json"
// that the program embeds. No getter may run before the program has
// registered its resources (that is, during static initialisation).
namespace ZBranding {

enum ClockFormat : std::int32_t {
    TwentyFourHour = 0,
    TwelveHour = 1,
};

enum SplashFont : std::int32_t {
    System = 0,
    RussoOne = 1,
};

struct SplashName
{
    SplashFont font = System;
    QString color;
    std::int32_t box[3] = {0, 0, 0};
    std::int32_t maxPixels = 0;
    std::int32_t tracking = 0;
};

ZBRANDING_EXPORT QString id();
ZBRANDING_EXPORT QString productName();
ZBRANDING_EXPORT QString acronym();
ZBRANDING_EXPORT QString version();
ZBRANDING_EXPORT QString organization();
ZBRANDING_EXPORT QString company();
ZBRANDING_EXPORT QString companyRu();
ZBRANDING_EXPORT QList<QString> legacyOrganizations();
ZBRANDING_EXPORT QList<QLocale::Language> languages();
ZBRANDING_EXPORT QLocale::Language defaultLanguage();
ZBRANDING_EXPORT QString documentsDirName();
ZBRANDING_EXPORT QString domain();
ZBRANDING_EXPORT QString url();
ZBRANDING_EXPORT QString analyticsId();
ZBRANDING_EXPORT QString feedbackUrlActivation();
ZBRANDING_EXPORT QString feedbackUrlExperienced();
ZBRANDING_EXPORT QString supportEmail();
ZBRANDING_EXPORT QString supportPhone();
ZBRANDING_EXPORT QString copyrightYear();
ZBRANDING_EXPORT QString scriptCatalog();
ZBRANDING_EXPORT bool pyBridgeUiEnabled();
ZBRANDING_EXPORT QString bundleId();
ZBRANDING_EXPORT QString linuxCommand();
// Latin-1, without the leading dot; the pointer stays valid until the
// process ends and is never null.
ZBRANDING_EXPORT const char *documentExtension();
ZBRANDING_EXPORT QList<QByteArray> documentLegacyExtensions();
ZBRANDING_EXPORT const char *configExtension();
ZBRANDING_EXPORT QString documentTypeName();
ZBRANDING_EXPORT QString documentMimeType();
ZBRANDING_EXPORT QString datePattern();
ZBRANDING_EXPORT ClockFormat clockFormat();
ZBRANDING_EXPORT SplashName splashName();

} // namespace ZBranding
