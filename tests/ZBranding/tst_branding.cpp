/*
 * Checks how brand values are read from JSON by running a separate probe program for every data
 * row. A row's brand text is written to a temporary directory, compiled by rcc into a binary
 * resource, and the path of that resource goes to the probe as its first argument. The probe
 * answers with one JSON object on standard output, or ends with a fatal message on standard error,
 * and the test compares either with what the row expects. A fresh process for each row means that
 * neither a cached value nor an abort can carry over into the next row.
 */
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLocale>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

namespace {

// What one probe run left behind. The defaults describe a run that never finished, so a timeout
// fails the NormalExit checks. fatal() expects CrashExit, which a timeout also yields; there the
// comparison of the error lines, empty after a timeout, makes the test fail.
struct ProbeRun
{
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
    QByteArray out;
    QByteArray err;
};

ProbeRun runProbe(const QStringList &arguments)
{
    QProcess process;
    // The fatal lines are compared as Qt prints them by default.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_MESSAGE_PATTERN"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(ZS_BRANDING_PROBE), arguments);
    ProbeRun run;
    // False after two minutes, and also when the probe could not be started. The second wait lets
    // the killed process end before the QProcess is destroyed, and the defaults are returned
    // without any output.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.status = process.exitStatus();
    run.code = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// Compiles a brand.json text into a binary resource holding
// ":/branding/brand.json", as the program embeds it.
QString makeResource(const QTemporaryDir &dir, const QByteArray &json)
{
    // Returns the path of the compiled file, or an empty string when a step fails, which the
    // callers check. All the files live in dir, so dir must outlast the probe run that reads them.
    QDir root(dir.path());
    if (!root.mkpath(QStringLiteral("branding")))
        return {};
    QFile brand(root.filePath(QStringLiteral("branding/brand.json")));
    // Comparing the written count with the size also accepts an empty text (0 == 0), which the
    // "empty file" row of fatal_data() needs.
    if (!brand.open(QIODevice::WriteOnly) || brand.write(json) != json.size())
        return {};
    // Closing flushes the text to disk; rcc is another process and would otherwise read a file
    // that may still be incomplete.
    brand.close();
    QFile qrc(root.filePath(QStringLiteral("brand.qrc")));
    if (!qrc.open(QIODevice::WriteOnly))
        return {};
    // The file name is relative to brand.qrc, and joined to the prefix "/" it becomes the resource
    // path ":/branding/brand.json".
    qrc.write("<RCC><qresource prefix=\"/\"><file>branding/brand.json</file></qresource></RCC>\n");
    qrc.close();
    const QString rcc = root.filePath(QStringLiteral("brand.rcc"));
    QProcess process;
    process.setWorkingDirectory(root.path());
    process.start(QStringLiteral(ZS_RCC), {QStringLiteral("--binary"), qrc.fileName(), QStringLiteral("-o"), rcc});
    // The order matters: the exit status means something only once the process has finished, and
    // the exit code only after a normal exit.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning() << "rcc failed:" << process.readAllStandardError();
        return {};
    }
    return rcc;
}

// An unreadable file gives an empty array, which getters() turns into a failure before it builds a
// resource.
QByteArray shippedBrand()
{
    QFile file(QStringLiteral(ZS_SHIPPED_BRAND));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Output that is not a JSON object gives an empty object, so the failure appears later as a
// missing key or an unequal value.
QJsonObject parseOutput(const ProbeRun &run)
{
    return QJsonDocument::fromJson(run.out.trimmed()).object();
}

// The probe prints languages as the integers of the enum. Rows build their numbers from the
// enumerators too, so they hold whatever values the Qt in use assigns.
int lang(QLocale::Language language)
{
    return int(language);
}

} // namespace

// Each slot named with _data fills the table for the slot of the same name without that ending,
// and Qt Test calls the latter once per row.
class TestBranding : public QObject
{
    Q_OBJECT

private slots:
    void getters_data();
    void getters();
    void cStringCachesUnderThreads_data();
    void cStringCachesUnderThreads();
    void fatal_data();
    void fatal();
};

// The brand column uses the keys of brand.json, such as doc_ext, while the expected column uses
// the names the probe prints, such as documentExtension. Keys that a row leaves out of expected
// are not compared, so a row needs to name just what it is about.
void TestBranding::getters_data()
{
    QTest::addColumn<QByteArray>("brand");
    QTest::addColumn<QByteArray>("expected"); // the getters that the row pins

    // Compact text of a one-element array, "[n]". The "languages ru twice" row cuts it up to build
    // a longer list.
    const QByteArray ru = QJsonDocument(QJsonArray{lang(QLocale::Russian)}).toJson(QJsonDocument::Compact);
    // Enum values are pinned as integers, and the dotted names are flat keys rather than nested
    // objects, both as the probe prints them.
    QJsonObject shipped{
        {"id", "zorvan"},
        {"productName", "Zorvan Studio"},
        {"acronym", "ZS"},
        {"companyRu", QString::fromUtf8("Зорван Оптикс")},
        {"legacyOrganizations", QJsonArray{"Zorvan Imaging"}},
        {"languages", QJsonArray{lang(QLocale::English), lang(QLocale::Russian)}},
        {"defaultLanguage", lang(QLocale::Russian)},
        {"copyrightYear", "2026"},
        {"scriptCatalog", ""},
        {"pyBridgeUiEnabled", true},
        {"documentExtension", "zdfx"},
        {"documentLegacyExtensions", QJsonArray{"zvs", "zvsx"}},
        {"configExtension", "zcmp"},
        {"documentMimeType", "application/zorvan-document"},
        {"datePattern", "dd.MM.yyyy"},
        {"clockFormat", 0},
        {"splash.font", 0},
        {"splash.color", "#1a1a1a"},
        {"splash.box", QJsonArray{48, 557, 504}},
        {"splash.maxPixels", 80},
        {"splash.tracking", 0},
    };
    QTest::newRow("shipped") << shippedBrand() << QJsonDocument(shipped).toJson();

    // Missing keys and wrong types give empty values, never a null C string.
    QTest::newRow("empty object")
        << QByteArray("{}")
        << QByteArray(R"({"id":"","company":"","companyRu":"","legacyOrganizations":[],"languages":[],)"
                      R"("defaultLanguage":)" + QByteArray::number(lang(QLocale::C)) + R"(,)"
                      R"("pyBridgeUiEnabled":false,"documentExtension":"","documentLegacyExtensions":[],)"
                      R"("configExtension":"","clockFormat":0,"splash.font":0,"splash.color":"",)"
                      R"("splash.box":[0,0,0],"splash.maxPixels":0,"splash.tracking":0})");
    // Nothing is converted: the string "80" does not become 80, nor true become 1. Wrong elements
    // inside a list keep their place as empty strings, so ["A",3,null,"B"] gives four entries and
    // not two.
    QTest::newRow("wrong types")
        << QByteArray(R"({"id":7,"copyright_year":2026,"doc_ext":["zdfx"],"languages":"en",)"
                      R"("legacy_organizations":["A",3,null,"B"],"splash_name_box":"48,557,504",)"
                      R"("splash_name_max_pixels":"80","splash_name_tracking":true})")
        << QByteArray(R"({"id":"","copyrightYear":"","documentExtension":"","languages":[],)"
                      R"("legacyOrganizations":["A","","","B"],"splash.box":[0,0,0],)"
                      R"("splash.maxPixels":0,"splash.tracking":0})");

    // Exactly "12h" gives 1. The rows below change the case, add a blank, drop the letter or use a
    // number, and each falls back to 0.
    QTest::newRow("clock 12h") << QByteArray(R"({"clock_format":"12h"})") << QByteArray(R"({"clockFormat":1})");
    QTest::newRow("clock 12H") << QByteArray(R"({"clock_format":"12H"})") << QByteArray(R"({"clockFormat":0})");
    QTest::newRow("clock 12h blank") << QByteArray(R"({"clock_format":"12h "})") << QByteArray(R"({"clockFormat":0})");
    QTest::newRow("clock 12") << QByteArray(R"({"clock_format":"12"})") << QByteArray(R"({"clockFormat":0})");
    QTest::newRow("clock number") << QByteArray(R"({"clock_format":12})") << QByteArray(R"({"clockFormat":0})");

    // companyRu falls back to company both when its key is missing and when it is an empty string.
    QTest::newRow("company_ru missing")
        << QByteArray(R"({"company":"Acme"})") << QByteArray(R"({"companyRu":"Acme"})");
    QTest::newRow("company_ru empty")
        << QByteArray(R"({"company":"Acme","company_ru":""})") << QByteArray(R"({"companyRu":"Acme"})");
    QTest::newRow("company_ru set")
        << QByteArray(R"({"company":"Acme","company_ru":"Акме"})")
        << QByteArray(R"({"company":"Acme","companyRu":"Акме"})");

    // A string "true" or a number 1 leaves the setting off; "shipped" is the row that expects
    // true.
    QTest::newRow("python ui string")
        << QByteArray(R"({"python_scripting_ui_enabled":"true"})") << QByteArray(R"({"pyBridgeUiEnabled":false})");
    QTest::newRow("python ui number")
        << QByteArray(R"({"python_scripting_ui_enabled":1})") << QByteArray(R"({"pyBridgeUiEnabled":false})");
    QTest::newRow("python ui false")
        << QByteArray(R"({"python_scripting_ui_enabled":false})") << QByteArray(R"({"pyBridgeUiEnabled":false})");

    // A box with fewer than three numbers is filled up with zeros, so [48,557] reads as 48, 557,
    // 0.
    QTest::newRow("box two elements")
        << QByteArray(R"({"splash_name_box":[48,557]})") << QByteArray(R"({"splash.box":[48,557,0]})");
    // Each number is judged on its own: 48.5 and 80.5 are not whole and give 0, 4294967296 (2 to
    // the power 32) does not fit a 32-bit int and gives 0, while the negative -3 and -2 are kept.
    QTest::newRow("box fraction and overflow")
        << QByteArray(R"({"splash_name_box":[48.5,-3,4294967296],"splash_name_max_pixels":80.5,"splash_name_tracking":-2})")
        << QByteArray(R"({"splash.box":[0,-3,0],"splash.maxPixels":0,"splash.tracking":-2})");
    // The value counts and not the spelling: 1.0 is 1, 2e2 is 200 and 8e1 is 80, all accepted as
    // whole numbers.
    QTest::newRow("box whole doubles")
        << QByteArray(R"({"splash_name_box":[1.0,2e2,3],"splash_name_max_pixels":8e1})")
        << QByteArray(R"({"splash.box":[1,200,3],"splash.maxPixels":80})");

    // The font name is matched with its case: russo_one gives 1, Russo_One falls back to 0.
    QTest::newRow("font russo_one")
        << QByteArray(R"({"splash_font":"russo_one"})") << QByteArray(R"({"splash.font":1})");
    QTest::newRow("font Russo_One")
        << QByteArray(R"({"splash_font":"Russo_One"})") << QByteArray(R"({"splash.font":0})");

    QTest::newRow("languages en ru")
        << QByteArray(R"({"languages":["en","ru"],"default_language":"en"})")
        << QByteArray(R"({"languages":[)" + QByteArray::number(lang(QLocale::English)) + ","
                      + QByteArray::number(lang(QLocale::Russian)) + R"(],"defaultLanguage":)"
                      + QByteArray::number(lang(QLocale::English)) + "}");
    // Duplicates are kept. Dropping the "]" of the first copy of ru and the "[" of the second
    // makes "[n" + "," + "n]", which is "[n,n]".
    QTest::newRow("languages ru twice")
        << QByteArray(R"({"languages":["ru","ru"]})") << QByteArray(R"({"languages":)" + ru.left(ru.size() - 1)
                                                                      + "," + ru.mid(1) + "}");

    // Neither the legacy list nor the config extension is derived from doc_ext; both stay empty.
    QTest::newRow("doc_compat_exts missing, doc_ext set")
        << QByteArray(R"({"doc_ext":"zdfx"})")
        << QByteArray(R"({"documentExtension":"zdfx","documentLegacyExtensions":[],"configExtension":""})");
    QTest::newRow("latin-1 extensions")
        << QByteArray(R"({"doc_ext":"d\u00e9f","doc_compat_exts":["\u00e0b"]})")
        << QByteArray(R"({"documentExtension":"d\u00e9f","documentLegacyExtensions":["\u00e0b"]})");
}

void TestBranding::getters()
{
    QFETCH(QByteArray, brand);
    QFETCH(QByteArray, expected);
    QVERIFY(!brand.isEmpty());
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString rcc = makeResource(dir, brand);
    QVERIFY(!rcc.isEmpty());

    const ProbeRun run = runProbe({rcc});
    QCOMPARE(run.status, QProcess::NormalExit);
    // The probe exits with 2 when it cannot register the file, and its error text becomes the
    // failure message.
    QVERIFY2(run.code == 0, run.err.constData());
    const QJsonObject actual = parseOutput(run);
    QJsonParseError error;
    const QJsonObject wanted = QJsonDocument::fromJson(expected, &error).object();
    // A typing mistake in a row's expected text must fail here. It would otherwise parse to an
    // empty object, and the loop below would pass without comparing anything.
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
    QVERIFY(!wanted.isEmpty());
    for (auto it = wanted.begin(); it != wanted.end(); ++it) {
        // Looking for the key first tells a value the probe never printed from one that is merely
        // different.
        QVERIFY2(actual.contains(it.key()), qPrintable(it.key()));
        // QJsonDocument takes just an array or an object, so each value is wrapped in a
        // one-element array to get its text. The key in front names the culprit in the failure
        // message, as in clockFormat=[1] against clockFormat=[0].
        QCOMPARE(QString(it.key() + '=' + QJsonDocument(QJsonArray{actual.value(it.key())}).toJson(QJsonDocument::Compact)),
                 QString(it.key() + '=' + QJsonDocument(QJsonArray{it.value()}).toJson(QJsonDocument::Compact)));
    }
}

// The last two rows matter as much as the first: an empty result must also come from one stable
// pointer that is not null.
void TestBranding::cStringCachesUnderThreads_data()
{
    QTest::addColumn<QByteArray>("brand");
    QTest::addColumn<QString>("documentExtension");
    QTest::addColumn<QString>("configExtension");
    QTest::newRow("keys present") << QByteArray(R"({"doc_ext":"zdfx","config_ext":"zcmp"})") << "zdfx" << "zcmp";
    QTest::newRow("keys missing") << QByteArray("{}") << "" << "";
    QTest::newRow("keys not strings") << QByteArray(R"({"doc_ext":1,"config_ext":null})") << "" << "";
}

void TestBranding::cStringCachesUnderThreads()
{
    QFETCH(QByteArray, brand);
    QFETCH(QString, documentExtension);
    QFETCH(QString, configExtension);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString rcc = makeResource(dir, brand);
    QVERIFY(!rcc.isEmpty());

    // The option has to follow the file, because the probe looks for it in its second argument
    // alone.
    const ProbeRun run = runProbe({rcc, QStringLiteral("--threads")});
    QCOMPARE(run.status, QProcess::NormalExit);
    QVERIFY2(run.code == 0, run.err.constData());
    const QJsonObject actual = parseOutput(run);
    // Comparing with QJsonValue(true) also fails when the key is missing, since an undefined value
    // equals neither true nor false.
    QCOMPARE(actual.value("documentExtensionStable"), QJsonValue(true));
    QCOMPARE(actual.value("configExtensionStable"), QJsonValue(true));
    QCOMPARE(actual.value("documentExtension").toString(), documentExtension);
    QCOMPARE(actual.value("configExtension").toString(), configExtension);
}

void TestBranding::fatal_data()
{
    QTest::addColumn<QByteArray>("brand"); // null: no resource registered at all
    QTest::addColumn<QByteArrayList>("lines"); // exact lines; a trailing "*" matches a prefix

    // QByteArray() is null, so fatal() passes "-" and the probe registers nothing. The four
    // entries are four lines of one message, indentation included.
    QTest::newRow("not registered")
        << QByteArray()
        << QByteArrayList{
               "ZBranding: :/branding/brand.json is not registered yet.",
               "  Most likely: a brand value was read during static initialisation, before Qt registered the "
               "resource. Make the read lazy.",
               "  Otherwise: this executable carries no brand resource (src/ZBranding:brand_ZS belongs in its srcs).",
               "  See src/ZBranding/README.md.",
           };
    // This text is valid JSON with the wrong top level, so the parser reports no error and the
    // whole line can be pinned.
    QTest::newRow("top level array")
        << QByteArray(R"(["id","zorvan"])")
        << QByteArrayList{"ZBranding: :/branding/brand.json is not a JSON object (no error occurred)."};
    // The closing brace is missing. The "*" leaves the parser's own wording open, so the row does
    // not depend on it.
    QTest::newRow("not json")
        << QByteArray(R"({"id": "zorvan")")
        << QByteArrayList{"ZBranding: :/branding/brand.json is not a JSON object (*"};
    // QByteArray("") is empty but not null, so a resource of zero bytes is registered, unlike in
    // the "not registered" row.
    QTest::newRow("empty file")
        << QByteArray("")
        << QByteArrayList{"ZBranding: :/branding/brand.json is not a JSON object (*"};
}

void TestBranding::fatal()
{
    QFETCH(QByteArray, brand);
    QFETCH(QByteArrayList, lines);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString argument = QStringLiteral("-");
    // isNull() and not isEmpty(): an empty brand text must still be compiled and registered.
    if (!brand.isNull()) {
        argument = makeResource(dir, brand);
        QVERIFY(!argument.isEmpty());
    }

    const ProbeRun run = runProbe({argument});
    QCOMPARE(run.status, QProcess::CrashExit);
    // The probe prints its JSON after the last getter has returned, so any output would mean that
    // the bad brand got through.
    QVERIFY(run.out.isEmpty());
    const QByteArrayList actual = run.err.split('\n');
    // Splitting leaves an empty piece after the final newline, and more text may follow, so at
    // least the expected number of lines is required rather than exactly that number.
    QVERIFY2(actual.size() >= lines.size(), run.err.constData());
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].endsWith('*')) {
            // The prefix ends in "(" and the line must end in ")."; the size check then asks for
            // at least one character between them, so an empty reason "()." fails.
            const QByteArray prefix = lines[i].chopped(1);
            QVERIFY2(actual[i].startsWith(prefix) && actual[i].endsWith(")."), actual[i].constData());
            QVERIFY(actual[i].size() > prefix.size() + 2);
        } else {
            QCOMPARE(actual[i], lines[i]);
        }
    }
}

// Creates a QCoreApplication without a GUI, so the tests need no display.
QTEST_GUILESS_MAIN(TestBranding)
#include "tst_branding.moc"
