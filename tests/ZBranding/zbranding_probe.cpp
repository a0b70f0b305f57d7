// Registers the resource file named on the command line (or none, for "-"),
// then prints every branding getter as one JSON object. With "--threads" it
// first races the two C-string getters from many threads.
#include <ZBranding.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QResource>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace {

QJsonArray toArray(const QList<QString> &list)
{
    QJsonArray array;
    for (const QString &s : list)
        array.append(s);
    return array;
}

// Every thread must see one pointer, stable over repeated calls, to intact
// text; a cache refilled under a reader shows up as a use after free.
bool raceCString(const char *(*getter)())
{
    // All the threads are held back until the last one has started, so that their first calls to
    // the getter overlap as closely as possible.
    constexpr int threadCount = 16;
    std::atomic<int> waiting{threadCount};
    // Sized before the threads start, so it never reallocates, and each thread writes just its own
    // slot.
    std::vector<const char *> first(threadCount, nullptr);
    std::atomic<bool> ok{true};
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        // t is copied because the loop changes it and it is gone by the time late threads run; the
        // rest is captured by reference and outlives the threads, which are joined below.
        threads.emplace_back([&, t] {
            waiting.fetch_sub(1);
            // Spins until the count falls from 16 to 0, yielding so that threads not yet started
            // get the processor.
            while (waiting.load() > 0)
                std::this_thread::yield();
            first[t] = getter();
            const std::size_t length = first[t] ? std::strlen(first[t]) : 0;
            for (int i = 0; i < 2000; ++i) {
                // Beyond comparing the pointer, strlen reads the text up to its end on each pass,
                // which is what touches memory that was freed or rewritten.
                const char *p = getter();
                if (p != first[t] || std::strlen(p) != length)
                    ok = false;
            }
        });
    }
    for (std::thread &t : threads)
        t.join();
    // Each thread has compared the getter just with its own first result, so this finds threads
    // that settled on different pointers. The joins above make their writes visible here. A null
    // pointer counts as a failure.
    for (const char *p : first) {
        if (!p || p != first[0])
            ok = false;
    }
    return ok;
}

} // namespace

// Exit code 2 means the probe could not begin, 0 that the JSON was printed. A fatal error in a
// getter ends the process before either.
int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: zbranding_probe <file.rcc|-> [--threads]\n");
        return 2;
    }
    // Must come before the first getter call, because the brand is read from the registered
    // resource.
    if (std::strcmp(argv[1], "-") != 0 && !QResource::registerResource(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot register %s\n", argv[1]);
        return 2;
    }
    QJsonObject out;
    // The race runs ahead of the plain calls below, which would fill the caches from a single
    // thread and leave nothing to race for.
    if (argc > 2 && std::strcmp(argv[2], "--threads") == 0) {
        out["documentExtensionStable"] = raceCString(&ZBranding::documentExtension);
        out["configExtensionStable"] = raceCString(&ZBranding::configExtension);
    }

    out["id"] = ZBranding::id();
    out["productName"] = ZBranding::productName();
    out["acronym"] = ZBranding::acronym();
    out["version"] = ZBranding::version();
    out["organization"] = ZBranding::organization();
    out["company"] = ZBranding::company();
    out["companyRu"] = ZBranding::companyRu();
    out["legacyOrganizations"] = toArray(ZBranding::legacyOrganizations());
    QJsonArray languages;
    // Printed as enum integers, in the order of the list and with any duplicates, so the tests can
    // check both.
    for (QLocale::Language language : ZBranding::languages())
        languages.append(int(language));
    out["languages"] = languages;
    out["defaultLanguage"] = int(ZBranding::defaultLanguage());
    out["documentsDirName"] = ZBranding::documentsDirName();
    out["domain"] = ZBranding::domain();
    out["url"] = ZBranding::url();
    out["analyticsId"] = ZBranding::analyticsId();
    out["feedbackUrlActivation"] = ZBranding::feedbackUrlActivation();
    out["feedbackUrlExperienced"] = ZBranding::feedbackUrlExperienced();
    out["supportEmail"] = ZBranding::supportEmail();
    out["supportPhone"] = ZBranding::supportPhone();
    out["copyrightYear"] = ZBranding::copyrightYear();
    out["scriptCatalog"] = ZBranding::scriptCatalog();
    out["pyBridgeUiEnabled"] = ZBranding::pyBridgeUiEnabled();
    out["bundleId"] = ZBranding::bundleId();
    out["linuxCommand"] = ZBranding::linuxCommand();
    // A null pointer is printed as JSON null and an empty string as "", which lets the tests tell
    // them apart.
    const char *documentExtension = ZBranding::documentExtension();
    out["documentExtension"] = documentExtension ? QJsonValue(QString::fromLatin1(documentExtension)) : QJsonValue();
    QJsonArray legacy;
    // Read as Latin-1, one character per byte, so every byte of an extension shows up in the
    // output.
    for (const QByteArray &ext : ZBranding::documentLegacyExtensions())
        legacy.append(QString::fromLatin1(ext));
    out["documentLegacyExtensions"] = legacy;
    const char *configExtension = ZBranding::configExtension();
    out["configExtension"] = configExtension ? QJsonValue(QString::fromLatin1(configExtension)) : QJsonValue();
    out["documentTypeName"] = ZBranding::documentTypeName();
    out["documentMimeType"] = ZBranding::documentMimeType();
    out["datePattern"] = ZBranding::datePattern();
    out["clockFormat"] = int(ZBranding::clockFormat());
    const ZBranding::SplashName splash = ZBranding::splashName();
    out["splash.font"] = int(splash.font);
    out["splash.color"] = splash.color;
    out["splash.box"] = QJsonArray{splash.box[0], splash.box[1], splash.box[2]};
    out["splash.maxPixels"] = splash.maxPixels;
    out["splash.tracking"] = splash.tracking;

    // Compact form keeps the object on one line. Nothing is written before this point, so a run
    // that fails in a getter leaves standard output empty.
    const QByteArray json = QJsonDocument(out).toJson(QJsonDocument::Compact);
    std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
    std::fputc('\n', stdout);
    // Unregistering takes the same file name as registering, and is skipped when nothing was
    // registered.
    if (std::strcmp(argv[1], "-") != 0)
        QResource::unregisterResource(QString::fromLocal8Bit(argv[1]));
    return 0;
}
