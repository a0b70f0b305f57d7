/*
 * Checks the settings catalogue that the program registers in SettingStore, from the default
 * values to their way through a settings file. A table with one row per key gives the expected
 * default and flag, and separate totals make sure that nothing is registered beyond the table.
 * Further tests change the translator, the home folder and the default language to show that a
 * default is computed at the moment it is asked for. The last ones send custom value types through
 * QDataStream and ZSettingsFile and look them up by type name. All tests share the one store and
 * the process-wide language and environment, so what a test changes there can reach the tests
 * after it.
 */
#include <ApplicationSettings.h>
#include <CaptureEngineData.h>
#include <DefaultLanguage.h>
#include <FSUtils.h>
#include <SettingStore.h>
#include <ZApplicationSecurityPolicy.h>
#include <ZMSCustomStep.h>
#include <ZMTypes.h>
#include <ZSettingsFile.h>

#include <QtCore/QAssociativeIterable>
#include <QtCore/QDataStream>
#include <QtCore/QDebug>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTranslator>
#include <QtGui/QBrush>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QPen>
#include <QtTest/QTest>

#include <set>

namespace {

// Computed from the current documents folder, so the expected value follows the account that runs
// the test instead of naming a fixed path.
QString reportsFolder()
{
    return FSUtils::documentsPath() + QStringLiteral("/Reports");
}

// Stands in for a loaded German catalogue with just two words. Returning a null string means "not
// translated", upon which Qt goes on to the next translator and finally to the source text.
class GermanTranslator : public QTranslator
{
public:
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        // Wrapping in QByteArray compares the characters; comparing the bare pointers would depend
        // on where the literals happen to be stored. Only texts looked up in the QObject context
        // are answered.
        if (QByteArray(context) != "QObject")
            return QString();
        if (QByteArray(sourceText) == "User")
            return QStringLiteral("Benutzer");
        if (QByteArray(sourceText) == "Text")
            return QStringLiteral("Beschriftung");
        return QString();
    }
    // A QTranslator without a loaded file reports itself as empty, and installTranslator() returns
    // false for an empty one, which would fail the check in defaultsAreBuiltWhenAsked().
    bool isEmpty() const override { return false; }
};

} // namespace

// The program's settings as the store holds them after static
// initialisation: keys, flags, and the defaults their functions build.
class tst_ZSSettings : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the slots in the order declared here, with the _data function just before its
    // test. The catalogue goes first, before defaultsAreBuiltWhenAsked() changes the default
    // language and leaves it at English.
    void catalogue_data();
    void catalogue();
    void eachKeyOnceAndFunctionsShared();
    void defaultsAreBuiltWhenAsked();
    void customValuesSurviveTheSettingsFile();
    void valueTypesAreKnownByTheirNames();
};

// The tag of each row is the setting's key, matched letter for letter, and catalogue() takes it
// from there instead of from a column. A new setting needs a row here and new totals in
// eachKeyOnceAndFunctionsShared().
void tst_ZSSettings::catalogue_data()
{
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<bool>("flag");
    QTest::newRow("general/icon_size") << QVariant(30) << true;
    // Converted to int because the setting holds a plain int, not the enum, and catalogue()
    // compares the types too. The language is read when the table is built.
    QTest::newRow("general/language") << QVariant(int(ZCore::defaultLanguage())) << false;
    QTest::newRow("general/last_cfg_dir") << QVariant(QStringLiteral("")) << false;
    QTest::newRow("general/display_precision") << QVariant(3) << true;
    QTest::newRow("general/max_image_side") << QVariant(8000) << true;
    QTest::newRow("general/secpolicy") << QVariant::fromValue(ZApplicationSecurityPolicy()) << false;
    QTest::newRow("general/table_header_profiles") << QVariant::fromValue(QMap<QByteArray, QList<QString>>()) << true;
    QTest::newRow("zfw/mainwindow/window_state") << QVariant(QByteArray()) << true;
    QTest::newRow("zfw/mainwindow/window_geometry") << QVariant(QByteArray()) << true;
    QTest::newRow("zfw/mainwindow/maximized") << QVariant(true) << true;
    QTest::newRow("zfw/raster_format") << QVariant(QStringLiteral("")) << true;
    QTest::newRow("zfw/add_image_to_word") << QVariant(false) << false;
    QTest::newRow("zfw/add_measurements_to_word") << QVariant(false) << false;
    QTest::newRow("document/working_directory") << QVariant::fromValue(QHash<QByteArray, QString>()) << false;
    QTest::newRow("core/decimals") << QVariant(3) << true;
    QTest::newRow("core/numberformat") << QVariant(2) << true;
    QTest::newRow("reports/include/image") << QVariant(true) << true;
    QTest::newRow("reports/include/image_size") << QVariant(true) << true;
    QTest::newRow("reports/include/figures") << QVariant(true) << true;
    QTest::newRow("reports/include/calibration") << QVariant(true) << true;
    QTest::newRow("reports/include/statistics") << QVariant(true) << true;
    QTest::newRow("reports/include/image_max_width") << QVariant(640) << true;
    QTest::newRow("reports/include/image_max_height") << QVariant(480) << true;
    QTest::newRow("reports/export/format") << QVariant(QStringLiteral("docx")) << true;
    QTest::newRow("reports/export/convert_with_word") << QVariant(true) << true;
    QTest::newRow("reports/export/directory") << QVariant(reportsFolder()) << false;
    QTest::newRow("reports/last_save_dir") << QVariant(QStringLiteral("")) << false;
    // The source text itself is expected, which holds as long as no translator is installed while
    // the catalogue runs.
    QTest::newRow("reports/username") << QVariant(QStringLiteral("User")) << true;
    QTest::newRow("reports/open_after_export") << QVariant(true) << true;
    QTest::newRow("recent_files/max_count") << QVariant(20) << true;
    QTest::newRow("recent_files/last") << QVariant(QStringList()) << false;
    QTest::newRow("recent_files/favorites") << QVariant(QStringList()) << false;
    QTest::newRow("recent_files/auto") << QVariant(QStringList()) << false;
    QTest::newRow("recent_files/fast") << QVariant(QStringList()) << false;
    QTest::newRow("preview_widget/folder") << QVariant(QStringLiteral("")) << false;
    QTest::newRow("figures/autocalibrate") << QVariant(true) << true;
    QTest::newRow("element/ruler/default_show") << QVariant(true) << true;
    QTest::newRow("element/ruler/grid_stepAuto") << QVariant(true) << true;
    QTest::newRow("element/ruler/opacity") << QVariant(0.4) << true;
    // Written as 1.0 so that the variant holds a double. A plain 1 would make an int, which
    // catalogue() rejects although the numbers are equal.
    QTest::newRow("element/ruler/scale_opacity") << QVariant(1.0) << true;
    QTest::newRow("element/ruler/grid_stepValue") << QVariant(1.0) << true;
    QTest::newRow("element/ruler/grid_opacity") << QVariant(0.5) << true;
    QTest::newRow("element/ruler/grid_color") << QVariant(QColor(Qt::black)) << true;
    QTest::newRow("element/ruler/grid_stepUnit") << QVariant(0) << true;
    QTest::newRow("element/preview/wts") << QVariant(0) << true;
    QTest::newRow("element/preview/max_size") << QVariant(80) << true;
    QTest::newRow("element/preview/combobox_items") << QVariant(QStringList()) << false;
    QTest::newRow("element/fps_period") << QVariant(5000) << true;
    QTest::newRow("element/ceconfig") << QVariant::fromValue(ZCore::CaptureEngineData()) << false;
    QTest::newRow("element/calibration/apply_on_create") << QVariant(true) << true;
    QTest::newRow("element/filter/recalculate_on_change") << QVariant(true) << true;
    QTest::newRow("elements/view/use_antialiasing") << QVariant(false) << false;
    QTest::newRow("elements/view/continiuous_create_mode") << QVariant(true) << false;
    QTest::newRow("elements/view/measurement_activate_panel") << QVariant(true) << false;
    QTest::newRow("elements/feedback/first_launch") << QVariant(false) << false;
    QTest::newRow("elements/feedback/experienced") << QVariant(false) << false;
    QTest::newRow("elements/feedback/experienced_launch_count") << QVariant(100) << false;
    QTest::newRow("elements/linux_desktop_shortcut/install_id") << QVariant(QString()) << false;
    QTest::newRow("elements/figures/visible_legend") << QVariant(true) << true;
    QTest::newRow("elements/figures/opacity") << QVariant(1.0) << true;
    // All five parts are spelled out because QPen's equality also covers style, cap and join, so a
    // pen with only the right width and colour would not match.
    QTest::newRow("elements/figures/pen") << QVariant(QPen(QBrush(Qt::black, Qt::SolidPattern), 3.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin)) << true;
    // Not the same as a default QBrush: that one has the style NoBrush, while this is a solid
    // pattern in a fully transparent colour.
    QTest::newRow("elements/figures/brush") << QVariant(QBrush(Qt::transparent, Qt::SolidPattern)) << true;
    QTest::newRow("elements/figures/font_color") << QVariant(QColor(Qt::black)) << true;
    // The number 1 is the shape whose printed form contains "Tick", as
    // valueTypesAreKnownByTheirNames() checks for the notch_end default.
    QTest::newRow("elements/figures/notch_begin") << QVariant::fromValue(ZM::NotchShape(1)) << true;
    QTest::newRow("elements/figures/notch_end") << QVariant::fromValue(ZM::NotchShape(1)) << true;
    QTest::newRow("elements/figures/font") << QVariant(QFont("Arial", 20)) << true;
    QTest::newRow("elements/figures/hightlight_pen_width") << QVariant(8) << true;
    QTest::newRow("elements/figures/default_text") << QVariant(QStringLiteral("Text")) << true;
    QTest::newRow("elements/figures/notch_size") << QVariant(20.0) << true;
    QTest::newRow("elements/figures/show_guidelines") << QVariant(false) << true;
    QTest::newRow("elements/measurement_statistic/wts") << QVariant(QString()) << true;
    QTest::newRow("elements/measurement_statistic/rows_count") << QVariant(5) << false;
    QTest::newRow("elements/measurement_statistic/auto_histogram") << QVariant(true) << true;
    QTest::newRow("elements/magnifier/radius") << QVariant(3) << true;
    QTest::newRow("elements/magnifier/type") << QVariant(0) << true;
    QTest::newRow("elements/histogram/show/curve/br") << QVariant(false) << true;
    QTest::newRow("elements/histogram/show/curve/r") << QVariant(false) << true;
    QTest::newRow("elements/histogram/show/curve/g") << QVariant(false) << true;
    QTest::newRow("elements/histogram/show/curve/b") << QVariant(false) << true;
    QTest::newRow("elements/histogram/show/border/br") << QVariant(false) << true;
    QTest::newRow("elements/histogram/show/border/r") << QVariant(false) << true;
    QTest::newRow("elements/histogram/show/border/g") << QVariant(false) << true;
    QTest::newRow("elements/histogram/show/border/b") << QVariant(false) << true;
    QTest::newRow("elements/new_version/last_version_on_server") << QVariant(QStringLiteral("")) << false;
    QTest::newRow("elements/new_version/last_connection_to_server") << QVariant(QStringLiteral("")) << false;
    QTest::newRow("elements/new_version/last_showing") << QVariant(QStringLiteral("")) << false;
    QTest::newRow("elements/new_version/last_new_version_avaliable") << QVariant(QStringLiteral("")) << false;
    QTest::newRow("elements/new_version/period_to_show") << QVariant(90) << false;
    QTest::newRow("elements/new_version/need_to_show") << QVariant(false) << false;
    QTest::newRow("elements/new_version/text") << QVariant(true) << false;
    QTest::newRow("elements/zms/autorowcount") << QVariant(10) << true;
    QTest::newRow("elements/zms/includefirst") << QVariant(false) << false;
    QTest::newRow("elements/zms/includelast") << QVariant(false) << false;
    QTest::newRow("elements/zms/customstep") << QVariant::fromValue(QMap<QByteArray, ZMSCustomStep>()) << false;
    QTest::newRow("elements/first_launch") << QVariant(true) << false;
    QTest::newRow("elements/launch_count") << QVariant(0) << false;
}

void tst_ZSSettings::catalogue()
{
    QFETCH(QVariant, expected);
    QFETCH(bool, flag);
    const QString key = QString::fromUtf8(QTest::currentDataTag());
    SettingStore *store = SettingStore::Self();
    // Checked before the lookup, so an unknown key fails here under its own name and not through
    // whatever setting() returns for it.
    QVERIFY(store->contains(key));
    const Setting setting = store->setting(key);
    QCOMPARE(setting.flag, flag);
    // The default is a function, not a stored value. A failed QVERIFY leaves the test, so a null
    // function is never called below.
    QVERIFY(setting.defaultValue);
    const QVariant value = setting.defaultValue();
    // Types are compared first because QVariant's equality converts between numeric types: an int
    // 3 equals a double 3.0, and a setting of the wrong type would pass on its value alone.
    QCOMPARE(value.metaType(), expected.metaType());
    QCOMPARE(value, expected);
    // QString treats a null and an empty string as equal, so the comparison above cannot tell them
    // apart and the null state is checked on its own.
    if (expected.metaType() == QMetaType::fromType<QString>())
        QCOMPARE(value.toString().isNull(), expected.toString().isNull());
    // A new value on every call.
    QCOMPARE(setting.defaultValue(), expected);
}

// Pins the totals that single rows cannot see. catalogue_data() has 96 rows, 61 of them with the
// flag set, so equal totals here mean that the store holds no key outside the table.
void tst_ZSSettings::eachKeyOnceAndFunctionsShared()
{
    const QList<Setting> settings = SettingStore::Self()->settings();
    QCOMPARE(settings.size(), 96);
    std::set<QString> keys;
    // Collects the distinct default functions. 96 settings get by with 40 of them, so settings
    // with the same default are expected to share one, and adding a setting raises this number
    // only if it brings a function of its own.
    std::set<Setting::DefaultFunction> functions;
    int flagged = 0;
    for (const Setting &setting : settings) {
        keys.insert(setting.key);
        functions.insert(setting.defaultValue);
        // The flag adds 0 or 1, so the sum is the number of settings that have it set.
        flagged += setting.flag;
    }
    // The list size above would not notice a repeated key: 96 entries with one key used twice
    // would leave 95 in this set.
    QCOMPARE(keys.size(), size_t(96));
    QCOMPARE(functions.size(), size_t(40));
    QCOMPARE(flagged, 61);
}

void tst_ZSSettings::defaultsAreBuiltWhenAsked()
{
    SettingStore *store = SettingStore::Self();
    GermanTranslator translator;
    QVERIFY(QCoreApplication::installTranslator(&translator));
    // The translator came after static initialisation, so the German word can only appear if the
    // default function translates when it is called.
    QCOMPARE(store->defaultValue(QStringLiteral("reports/username")).toString(), QStringLiteral("Benutzer"));
    QCOMPARE(store->defaultValue(QStringLiteral("elements/figures/default_text")).toString(),
             QStringLiteral("Beschriftung"));
    // Back to the source text once the translator is gone, which shows that the German result was
    // not kept from the earlier call.
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(store->defaultValue(QStringLiteral("reports/username")).toString(), QStringLiteral("User"));

    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    // The documents folder is expected to follow HOME, so a temporary home moves the default
    // report folder to Documents/Reports below it.
    qputenv("HOME", home.path().toUtf8());
    const QString reports = store->defaultValue(QStringLiteral("reports/export/directory")).toString();
    // Restored before the result is compared: a failing QCOMPARE returns at once and would leave
    // the temporary home in place for the tests that follow.
    qputenv("HOME", oldHome);
    QCOMPARE(reports, home.path() + QStringLiteral("/Documents/Reports"));

    ZCore::setDefaultLanguage(QLocale::Russian);
    QCOMPARE(store->defaultValue(QStringLiteral("general/language")).toInt(), int(QLocale::Russian));
    // The second change shows that the default follows the language each time. It also leaves
    // English as the default for the rest of the process.
    ZCore::setDefaultLanguage(QLocale::English);
    QCOMPARE(store->defaultValue(QStringLiteral("general/language")).toInt(), int(QLocale::English));
}

void tst_ZSSettings::customValuesSurviveTheSettingsFile()
{
    QMap<QByteArray, ZMSCustomStep> steps;
    // Each step has three different numbers, so fields swapped while writing or reading would show
    // up in the comparison.
    steps.insert("length", ZMSCustomStep{0.5, 10.0, 0.25});
    steps.insert("area", ZMSCustomStep{-1.0, 1e6, 1000.0});
    ZApplicationSecurityPolicy policy;
    policy.documentScriptsAllowed = true;
    ZCore::CaptureEngineData capture;
    capture.deviceId = "emu:10000001";
    capture.bufferedFrames = 3;

    // Through the stream the way the settings file writes them.
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << QVariant::fromValue(steps) << QVariant::fromValue(policy) << QVariant::fromValue(capture)
            << QVariant::fromValue(ZM::NotchShape(2));
    }
    {
        QDataStream in(bytes);
        QVariant a, b, c, d;
        in >> a >> b >> c >> d;
        // Variants of custom types can be read back only if the stream finds the type by its
        // stored name and can load it. Otherwise the stream reports an error, which is caught here
        // before the values are compared.
        QCOMPARE(in.status(), QDataStream::Ok);
        // decltype repeats the map's exact type, which value() needs: asking for a type the
        // variant cannot supply gives a default-constructed result, here an empty map.
        QCOMPARE(a.value<decltype(steps)>(), steps);
        QCOMPARE(b.value<ZApplicationSecurityPolicy>(), policy);
        QCOMPARE(c.value<ZCore::CaptureEngineData>(), capture);
        QCOMPARE(d.value<ZM::NotchShape>(), ZM::NotchShape(2));
    }
    // A custom step is its three doubles in field order.
    {
        QByteArray raw;
        QDataStream out(&raw, QIODevice::WriteOnly);
        // Written without a QVariant around it, so the stream holds only the step's own data.
        // Reading three plain doubles must then give 1, 2 and 3; reordering the fields in the
        // stream operator would break files already saved.
        out << ZMSCustomStep{1.0, 2.0, 3.0};
        QDataStream in(raw);
        double a = 0, b = 0, c = 0;
        in >> a >> b >> c;
        QCOMPARE(QList<double>({a, b, c}), QList<double>({1.0, 2.0, 3.0}));
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    // open() also makes the file the current one, which the next line relies on when it writes
    // through current().
    ZSettingsFile::open(path)->setValue(QStringLiteral("elements/zms/customstep"), QVariant::fromValue(steps));
    ZSettingsFile::current()->setValue(QStringLiteral("general/secpolicy"), QVariant::fromValue(policy));
    ZSettingsFile::close();
    // Closed and opened again so that the comparison covers writing the file and loading it, not
    // just setting and getting a value.
    ZSettingsFile *file = ZSettingsFile::open(path);
    QCOMPARE(file->value(QStringLiteral("elements/zms/customstep")).value<decltype(steps)>(), steps);
    QCOMPARE(file->value(QStringLiteral("general/secpolicy")).value<ZApplicationSecurityPolicy>(), policy);
    // Closed before the function returns, because the temporary folder with settings.ini is
    // removed when dir goes out of scope. The file pointer must not be used after this.
    ZSettingsFile::close();
}

void tst_ZSSettings::valueTypesAreKnownByTheirNames()
{
    SettingStore *store = SettingStore::Self();
    // Registered once their defaults have been built.
    for (const char *key : {"document/working_directory", "general/table_header_profiles", "general/secpolicy",
                            "element/ceconfig", "elements/figures/notch_begin", "elements/zms/customstep"})
        store->defaultValue(QString::fromLatin1(key));
    // fromName() gives an invalid type for a name nobody has registered, so the loop above has to
    // run first; its results are dropped because only the registration matters. The names are
    // written without spaces after the commas, as Qt normalises them.
    for (const char *name : {"ContextedDirectory", "QMap<QByteArray,QList<QString>>", "ZApplicationSecurityPolicy",
                             "ZCore::CaptureEngineData", "ZM::NotchShape", "ZMSCustomStep",
                             "QMap<QByteArray,ZMSCustomStep>"})
        QVERIFY2(QMetaType::fromName(name).isValid(), name);
    // A valid type is not enough for this name: it must lead to the very type that the C++ name
    // stands for.
    QCOMPARE(QMetaType::fromName("ContextedDirectory"), QMetaType::fromType<ContextedDirectory>());

    const QVariant directories = store->defaultValue(QStringLiteral("document/working_directory"));
    // This conversion lets generic code walk through keys and values without knowing the
    // container's type. It must work for this hash as well as for the map below.
    QVERIFY(directories.canConvert<QAssociativeIterable>());
    QVERIFY(store->defaultValue(QStringLiteral("general/table_header_profiles")).canConvert<QAssociativeIterable>());

    QString printed;
    // The temporary QDebug is destroyed at the end of this statement, so its text has fully
    // reached the string before it is searched. The variant adds its own text around the value,
    // hence the search for a part only.
    QDebug(&printed) << store->defaultValue(QStringLiteral("elements/figures/notch_end"));
    QVERIFY2(printed.contains(QStringLiteral("Tick")), qPrintable(printed));
}

// QTEST_MAIN can set up a GUI application, which QTEST_GUILESS_MAIN does not. The font default in
// the catalogue needs one, since QFont depends on QGuiApplication.
QTEST_MAIN(tst_ZSSettings)
#include "tst_settings.moc"
