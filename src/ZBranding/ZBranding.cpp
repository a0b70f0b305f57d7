/*
 * Answers questions about the product's identity from one embedded JSON object. The first getter
 * to run loads and parses the resource, and later calls look their key up in the same unchanging
 * object. Small helpers turn a JSON value into a string, list or integer and replace a missing or
 * mistyped value with an empty or zero one, so only an unreadable resource or a malformed document
 * stops the program. The two extension getters return raw pointers and therefore keep their bytes
 * in static caches.
 */
#include "ZBranding.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonParseError>
#include <QtCore/QJsonValue>

#include <mutex>

#ifndef ZBRANDING_RESOURCE_TARGET
// Used only in the text of the fatal message; a build may define its own value.
#  define ZBRANDING_RESOURCE_TARGET "src/ZBranding:brand_ZS"
#endif
#ifndef ZBRANDING_DEPLOY_DOC
#  define ZBRANDING_DEPLOY_DOC "src/ZBranding/README.md"
#endif

namespace ZBranding {
namespace {

constexpr char brandPath[] = ":/branding/brand.json";

// Either returns the parsed object or does not return at all, since a fatal message ends the
// program. Callers need no error check.
QJsonObject loadBrand()
{
    QFile file(QString::fromLatin1(brandPath));
    if (!file.open(QIODevice::ReadOnly)) {
        const QByteArray text = QByteArray("ZBranding: ") + brandPath + " is not registered yet.\n"
            "  Most likely: a brand value was read during static initialisation, before Qt registered "
            "the resource. Make the read lazy.\n"
            "  Otherwise: this executable carries no brand resource (" ZBRANDING_RESOURCE_TARGET
            " belongs in its srcs).\n"
            "  See " ZBRANDING_DEPLOY_DOC ".";
        QMessageLogger().fatal("%s", text.constData());
    }
    // A syntax error leaves the document null and fills the error. A valid top-level array also
    // ends in the fatal message, though the error then holds no parse failure.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (document.isNull() || !document.isObject())
        QMessageLogger().fatal("ZBranding: %s is not a JSON object (%s).", brandPath,
                               error.errorString().toLocal8Bit().constData());
    return document.object();
}

// Loaded on first use under the compiler's thread-safe static
// initialisation; never changed afterwards.
const QJsonObject &brandObject()
{
    static const QJsonObject object = loadBrand();
    return object;
}

// A missing key and a value that is not a string both give a null QString; the number 5, for
// instance, is not turned into "5".
QString brandString(const char *key)
{
    return brandObject().value(QLatin1String(key)).toString();
}

// A missing key or a value that is not an array gives an empty list. Elements are not filtered:
// ["a", 1] yields "a" and a null string, so positions and length are kept.
QList<QString> brandStringList(const char *key)
{
    const QJsonArray array = brandObject().value(QLatin1String(key)).toArray();
    QList<QString> result;
    result.reserve(array.size());
    for (const QJsonValue &value : array)
        result.append(value.toString());
    return result;
}

// A missing key leaves the Latin-1 text null, so "fill while still null"
// would refill the cache on every call while other threads hold pointers
// into it; the once-flag fills it exactly once whatever the value.
const char *brandLatin1(const char *key, QByteArray &cache, std::once_flag &once)
{
    // The cache is written inside the once-flag only, so the returned pointer stays valid.
    // constData() of a null QByteArray still points to a terminating zero, never to null.
    std::call_once(once, [&] { cache = brandString(key).toLatin1(); });
    return cache.constData();
}

// Gives 0 for anything but a whole number that fits an int; 12.5 gives 0 and is not rounded.
std::int32_t brandInt(const QJsonValue &value)
{
    return value.toInt(0);
}

} // namespace

QString id() { return brandString("id"); }
QString productName() { return brandString("product_name"); }
QString acronym() { return brandString("acronym"); }
QString version() { return brandString("version"); }
QString organization() { return brandString("organization"); }
QString company() { return brandString("company"); }

// Falls back to company() when the key is missing or its text is empty.
QString companyRu()
{
    const QString value = brandString("company_ru");
    return value.isEmpty() ? company() : value;
}

QList<QString> legacyOrganizations() { return brandStringList("legacy_organizations"); }

// Only the language part of each name is kept, so "en_US" and "en_GB" both become English and the
// list then holds it twice. A name QLocale does not know becomes the C language.
QList<QLocale::Language> languages()
{
    const QList<QString> names = brandStringList("languages");
    QList<QLocale::Language> result;
    result.reserve(names.size());
    for (const QString &name : names)
        result.append(QLocale(name).language());
    return result;
}

QLocale::Language defaultLanguage() { return QLocale(brandString("default_language")).language(); }

QString documentsDirName() { return brandString("documents_dir"); }
QString domain() { return brandString("domain"); }
QString url() { return brandString("url"); }
QString analyticsId() { return brandString("analytics_id"); }
QString feedbackUrlActivation() { return brandString("feedback_url_activation"); }
QString feedbackUrlExperienced() { return brandString("feedback_url_experienced"); }
QString supportEmail() { return brandString("support_email"); }
QString supportPhone() { return brandString("support_phone"); }
QString copyrightYear() { return brandString("copyright_year"); }
QString scriptCatalog() { return brandString("script_catalog"); }

bool pyBridgeUiEnabled()
{
    // Only a JSON true switches this on; a missing key or the string "true" counts as false.
    return brandObject().value(QLatin1String("python_scripting_ui_enabled")).toBool(false);
}

QString bundleId() { return brandString("bundle_id"); }
QString linuxCommand() { return brandString("linux_command"); }

const char *documentExtension()
{
    // Each getter needs its own cache and flag; with a shared pair, whichever key was read first
    // would answer for both.
    static QByteArray cache;
    static std::once_flag once;
    return brandLatin1("doc_ext", cache, once);
}

QList<QByteArray> documentLegacyExtensions()
{
    const QList<QString> names = brandStringList("doc_compat_exts");
    QList<QByteArray> result;
    result.reserve(names.size());
    for (const QString &name : names)
        result.append(name.toLatin1());
    return result;
}

const char *configExtension()
{
    static QByteArray cache;
    static std::once_flag once;
    return brandLatin1("config_ext", cache, once);
}

QString documentTypeName() { return brandString("doc_type_name"); }
QString documentMimeType() { return brandString("doc_mime"); }
QString datePattern() { return brandString("date_format"); }

ClockFormat clockFormat()
{
    // Any value but exactly "12h", a missing key included, selects the 24-hour clock.
    return brandString("clock_format") == QLatin1String("12h") ? TwelveHour : TwentyFourHour;
}

SplashName splashName()
{
    const QJsonObject &brand = brandObject();
    const QJsonArray box = brand.value(QLatin1String("splash_name_box")).toArray();
    SplashName name;
    // Any name other than "russo_one" selects the system font.
    name.font = brandString("splash_font") == QLatin1String("russo_one") ? RussoOne : System;
    name.color = brandString("splash_name_color");
    // at() past the end gives an undefined value, which becomes 0, so a short array is harmless:
    // [10, 20] fills the box with 10, 20, 0.
    for (int i = 0; i < 3; ++i)
        name.box[i] = brandInt(box.at(i));
    name.maxPixels = brandInt(brand.value(QLatin1String("splash_name_max_pixels")));
    name.tracking = brandInt(brand.value(QLatin1String("splash_name_tracking")));
    return name;
}

} // namespace ZBranding
