/*
 * Checks the settings that the library declares in the shared SettingStore, and how a value is
 * found for them. A table of keys, flags and defaults is compared with the store's entries and
 * with ZMGuiSettings::declaredDefault(), and a count catches additions the table does not know.
 * The last test then follows the search from the configuration down to the declared default. The
 * store and the configuration are shared by the tests, so that test puts back what it changes.
 */
#include "ZTestApplication.h"

#include <SettingStore.h>
#include <ZAbstractAppConfig.h>
#include <ZMGuiSettings.h>

#include <QtGui/QColor>
#include <QtTest/QTest>

class tst_Settings : public QObject
{
    Q_OBJECT

private slots:
    void declaredOnceWithDefaults_data();
    void declaredOnceWithDefaults();
    void onlyTheseSeven();
    void settingConfigTypeName();
    void valueFallsBackToDeclaredDefault();
};

void tst_Settings::declaredOnceWithDefaults_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("flag");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("link_legend") << "elements/figures/link_legend" << true << QVariant(int(0));
    QTest::newRow("handle_opacity") << "elements/figures/handle_opacity" << true << QVariant(int(0));
    QTest::newRow("handle_size") << "elements/figures/handle_size" << true << QVariant(5.0);
    QTest::newRow("handle_color") << "elements/figures/handle_color" << true << QVariant(QColor(Qt::white));
    QTest::newRow("placepointbh") << "elements/figures/placepointbh" << true << QVariant(int(0));
    QTest::newRow("setting_configuration") << "elements/setting_configuration" << false
                                           << QVariant::fromValue(QMap<QString, QByteArray>());
    // An empty map of the right type, not an empty variant: callers that convert the default
    // depend on the type.
    QTest::newRow("setting_macro_configuration") << "elements/setting_macro_configuration" << false
                                                 << QVariant::fromValue(QMap<QString, QHash<int, QString>>());
}

void tst_Settings::declaredOnceWithDefaults()
{
    QFETCH(QString, key);
    QFETCH(bool, flag);
    QFETCH(QVariant, expected);

    SettingStore *store = SettingStore::Self();
    QVERIFY(store);
    // The whole list is walked rather than stopped at the first match, so that a key declared
    // twice gives 2 and fails.
    int declarations = 0;
    for (const Setting &s : store->settings()) {
        if (s.key == key) {
            ++declarations;
            QCOMPARE(s.flag, flag);
            QVERIFY(s.defaultValue);
            const QVariant value = s.defaultValue();
            // The exact type: a double 5.0 is no int 5, an empty map no invalid variant.
            QCOMPARE(value.metaType(), expected.metaType());
            QCOMPARE(value, expected);
        }
    }
    QCOMPARE(declarations, 1);
    QCOMPARE(ZMGuiSettings::declaredDefault(key), expected);
}

void tst_Settings::onlyTheseSeven()
{
    int ours = 0;
    for (const Setting &s : SettingStore::Self()->settings())
        ours += s.key.startsWith("elements/") ? 1 : 0;
    // Must agree with the number of rows above. A new key under "elements/" needs both a row and a
    // higher count.
    QCOMPARE(ours, 7);
}

void tst_Settings::settingConfigTypeName()
{
    using Config = QMap<QString, QByteArray>;
    // The alias has to be registered under this exact name, or fromName() yields an invalid type.
    QCOMPARE(QMetaType::fromName("SettingConfig"), QMetaType::fromType<Config>());
}

void tst_Settings::valueFallsBackToDeclaredDefault()
{
    ZAbstractAppConfig *config = ZTestApplication::instance()->config();
    QCOMPARE(ZMGuiSettings::value(ZMGuiSettings::handleSizeKey), QVariant(5.0));
    // A configured value wins over the default: 5.0 before this line, 8.0 after it, and removing
    // it below clears the shared configuration again.
    config->setValue(ZMGuiSettings::handleSizeKey, 8.0);
    QCOMPARE(ZMGuiSettings::value(ZMGuiSettings::handleSizeKey), QVariant(8.0));
    config->removeValue(ZMGuiSettings::handleSizeKey);

    // Neither store nor configuration: still the declared default.
    SettingStore *store = SettingStore::setSelf(nullptr);
    // With the store taken away, the configuration itself has nothing to offer, so the white below
    // can come only from the declaration.
    QCOMPARE(ZAbstractAppConfig::setting(ZMGuiSettings::handleColorKey), QVariant());
    QCOMPARE(ZMGuiSettings::value(ZMGuiSettings::handleColorKey), QVariant(QColor(Qt::white)));
    // setSelf() handed back the previous store, which is installed again for whatever uses the
    // global one later.
    SettingStore::setSelf(store);
}

ZS_TEST_MAIN(tst_Settings)
#include "tst_settings.moc"
