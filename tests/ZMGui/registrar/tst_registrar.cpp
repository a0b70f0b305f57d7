/*
 * Checks both sides of declaring a setting through a registrar object: with a store present, the
 * namespace-scope object has left its key, flag and default function there before a test runs;
 * with the store taken away, building one neither warns nor shows up in the store afterwards.
 */
#include <SettingRegistrar.h>
#include <SettingStore.h>

#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

namespace {

QVariant declaredDefault() { return QVariant(42); }
QVariant lateDefault() { return QVariant(7); }

// Declared at static initialisation, as the modules do.
const SettingRegistrar s_declared("tests/registrar/déclaré", &declaredDefault, true);

} // namespace

class tst_SettingRegistrar : public QObject
{
    Q_OBJECT

private slots:
    void declaresAtStaticInitialisation();
    void withoutStoreDeclaresNothing();
};

void tst_SettingRegistrar::declaresAtStaticInitialisation()
{
    SettingStore *store = SettingStore::Self();
    QVERIFY(store);
    const QString key = QString::fromUtf8("tests/registrar/déclaré");
    QVERIFY(store->contains(key));
    const Setting s = store->setting(key);
    QCOMPARE(s.flag, true);
    QVERIFY(s.defaultValue == &declaredDefault); // the function, not a value
    QCOMPARE(store->defaultValue(key), QVariant(42));
}

void tst_SettingRegistrar::withoutStoreDeclaresNothing()
{
    SettingStore *store = SettingStore::setSelf(nullptr);
    QTest::failOnWarning(QRegularExpression(".*"));
    {
        const SettingRegistrar late("tests/registrar/late", &lateDefault, false);
    }
    // Put back before the check, because a failing QVERIFY returns at once and would leave the
    // process without its store.
    SettingStore::setSelf(store);
    QVERIFY(!store->contains("tests/registrar/late"));
}

QTEST_GUILESS_MAIN(tst_SettingRegistrar)
#include "tst_registrar.moc"
