/*
 * Checks how settings are declared, resolved and watched, and how ZConnection owns a signal
 * connection. Declarations live in the SettingStore that is current, while values and change
 * notifications go through a ZAbstractAppConfig object, which the static functions find for as
 * long as it exists. Every test gets a fresh store from init, and cleanup puts the previous one
 * back. Listener counts its calls, so the tests can tell a missed notification from a doubled one.
 */
#include <SettingStore.h>
#include <ZAbstractAppConfig.h>
#include <ZConnection.h>

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtGui/QColor>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

namespace {

QVariant sizeDefault() { return 5.0; }
QVariant otherSizeDefault() { return 9.0; }

class Listener : public QObject
{
    Q_OBJECT
public:
    int calls = 0;
    // Runs inside the slot, after the count is raised, so a test can act in the middle of a
    // notification.
    std::function<void()> hook;
public slots:
    void onChanged()
    {
        ++calls;
        if (hook)
            hook();
    }
};

class Emitter : public QObject
{
    Q_OBJECT
signals:
    void ping();
};

} // namespace

class tst_ZCoreConfig : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void storeKeepsFirstDeclaration();
    void selfCanBeSwitchedOff();
    void valueResolution_data();
    void valueResolution();
    void notifiesOnRealChangesOnly();
    void slotNameForms_data();
    void slotNameForms();
    void disconnectStopsNotifications();
    void destroyedReceiverIsNotCalled();
    void receiverDestroyedInsideNotification();
    void configLifetime();

    void connectionHolder();
    void connectionHolderInContainers();

private:
    SettingStore *m_saved = nullptr;
    SettingStore *m_store = nullptr;
};

void tst_ZCoreConfig::init()
{
    m_store = new SettingStore;
    // setSelf returns the store it replaces, and cleanup needs that pointer to restore it.
    m_saved = SettingStore::setSelf(m_store);
}

void tst_ZCoreConfig::cleanup()
{
    // The old store goes back first, so that the current pointer never refers to a deleted store.
    SettingStore::setSelf(m_saved);
    delete m_store;
    m_store = nullptr;
}

void tst_ZCoreConfig::storeKeepsFirstDeclaration()
{
    QVERIFY(m_saved); // the process store exists from the start
    m_store->registerSetting({"a/size", &sizeDefault, true});
    QTest::ignoreMessage(QtWarningMsg, "SettingStore: setting \"a/size\" declared more than once");
    m_store->registerSetting({"a/size", &otherSizeDefault, false});
    QVERIFY(m_store->contains("a/size"));
    QVERIFY(!m_store->contains("a/other"));
    QCOMPARE(m_store->settings().size(), 2);
    // Lookups by key answer from the first declaration: flag true and 5.0, not the later false and
    // 9.0.
    QCOMPARE(m_store->setting("a/size").flag, true);
    QCOMPARE(m_store->defaultValue("a/size"), QVariant(5.0));
    QVERIFY(!m_store->defaultValue("a/other").isValid());
    // A setting may be declared without a default function; its default then reads as an invalid
    // QVariant, just like that of an unknown key.
    m_store->registerSetting({"a/nodefault", nullptr, false});
    QVERIFY(!m_store->defaultValue("a/nodefault").isValid());
}

void tst_ZCoreConfig::selfCanBeSwitchedOff()
{
    QCOMPARE(SettingStore::Self(), m_store);
    SettingStore::setSelf(nullptr);
    QCOMPARE(SettingStore::Self(), nullptr);
    // Without a store there are no declared defaults, and no config exists here either, so the
    // caller's 1 comes back.
    QCOMPARE(ZAbstractAppConfig::setting("a/size", 1), QVariant(1));
    SettingStore::setSelf(m_store);
}

void tst_ZCoreConfig::valueResolution_data()
{
    QTest::addColumn<bool>("declared");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("stored wins") << true << QVariant(7.5) << QVariant(7.5);
    // An invalid QVariant stands for nothing stored. The rows together fix the order: stored
    // value, then declared default, then the caller's fallback.
    QTest::newRow("declared default") << true << QVariant() << QVariant(5.0);
    QTest::newRow("caller's default") << false << QVariant() << QVariant(QStringLiteral("fallback"));
    QTest::newRow("stored, undeclared") << false << QVariant(3) << QVariant(3);
}

void tst_ZCoreConfig::valueResolution()
{
    QFETCH(bool, declared);
    QFETCH(QVariant, stored);
    QFETCH(QVariant, expected);
    if (declared)
        m_store->registerSetting({"a/size", &sizeDefault, true});
    ZAbstractAppConfig config;
    // This runs for every row, so the rows without a value also show that storing an invalid
    // QVariant does not hide the defaults.
    config.setValue("a/size", stored);
    QCOMPARE(ZAbstractAppConfig::setting("a/size", QStringLiteral("fallback")), expected);
}

void tst_ZCoreConfig::notifiesOnRealChangesOnly()
{
    m_store->registerSetting({"a/size", &sizeDefault, true});
    ZAbstractAppConfig config;
    Listener l;
    QVERIFY(config.connectToSettingChanged(&l, "onChanged", "a/size", Qt::DirectConnection));
    // Repeating a connection reports success but must not add a second one; the call counts below
    // depend on that.
    QVERIFY(config.connectToSettingChanged(&l, "onChanged", "a/size", Qt::DirectConnection));

    // Nothing is stored yet, so the new value is compared with the effective one, 5.0 from the
    // declaration, and no change is seen.
    config.setValue("a/size", 5.0); // equals the declared default
    QCOMPARE(l.calls, 0);
    config.setValue("a/size", 6.0);
    QCOMPARE(l.calls, 1); // connected once, called once
    config.setValue("a/size", 6.0);
    QCOMPARE(l.calls, 1);
    // QVariant's own comparison converts between numeric types and finds 6 and 6.0 equal, so the
    // change test has to look at the type as well.
    config.setValue("a/size", 6); // same number, other type: a change
    QCOMPARE(l.calls, 2);
    config.setValue("a/other", 1);
    QCOMPARE(l.calls, 2);
    // Removal takes the effective value from 6 back to the default 5.0, which counts as a change.
    config.removeValue("a/size");
    QCOMPARE(l.calls, 3);

    // The expected warning must be announced before the call that prints it.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("has no slot missing\\(\\)"));
    QVERIFY(!config.connectToSettingChanged(&l, "missing", "a/size"));
}

void tst_ZCoreConfig::slotNameForms_data()
{
    QTest::addColumn<QByteArray>("slot");
    QTest::newRow("name") << QByteArray("onChanged");
    QTest::newRow("signature") << QByteArray("onChanged()");
    // The SLOT macro puts a digit in front of the signature, so this form arrives as
    // "1onChanged()" and has to be reduced to the same slot.
    QTest::newRow("SLOT macro") << QByteArray(SLOT(onChanged()));
}

void tst_ZCoreConfig::slotNameForms()
{
    QFETCH(QByteArray, slot);
    ZAbstractAppConfig config;
    Listener l;
    QVERIFY(config.connectToSettingChanged(&l, slot.constData(), "k", Qt::DirectConnection));
    config.setValue("k", 1);
    QCOMPARE(l.calls, 1);
    // The bare name ends the connection whichever of the three forms made it.
    QVERIFY(config.disconnectFromSettingChanged(&l, "onChanged", "k"));
    config.setValue("k", 2);
    QCOMPARE(l.calls, 1);
}

void tst_ZCoreConfig::disconnectStopsNotifications()
{
    ZAbstractAppConfig config;
    Listener a, b;
    config.connectToSettingChanged(&a, "onChanged", "k", Qt::DirectConnection);
    config.connectToSettingChanged(&b, "onChanged", "k", Qt::DirectConnection);
    QVERIFY(config.disconnectFromSettingChanged(&a, "onChanged", "k"));
    // The first call removed the connection, so the second finds nothing and returns false.
    QVERIFY(!config.disconnectFromSettingChanged(&a, "onChanged", "k"));
    config.setValue("k", 1);
    QCOMPARE(a.calls, 0);
    QCOMPARE(b.calls, 1);

    // Queued notifications go through the event loop.
    config.connectToSettingChanged(&a, "onChanged", "q", Qt::QueuedConnection);
    config.setValue("q", 1);
    // A queued call only runs once events are processed, which the QTRY_COMPARE below does while
    // it waits.
    QCOMPARE(a.calls, 0);
    QTRY_COMPARE(a.calls, 1);
}

void tst_ZCoreConfig::destroyedReceiverIsNotCalled()
{
    ZAbstractAppConfig config;
    auto *gone = new Listener;
    auto *queued = new Listener;
    Listener kept;
    config.connectToSettingChanged(gone, "onChanged", "k", Qt::DirectConnection);
    config.connectToSettingChanged(queued, "onChanged", "k", Qt::QueuedConnection);
    config.connectToSettingChanged(&kept, "onChanged", "k", Qt::DirectConnection);
    delete gone;
    config.setValue("k", 1); // would call into freed memory under the sanitizer
    delete queued;           // before its queued call is delivered
    QCoreApplication::processEvents();
    QCOMPARE(kept.calls, 1);
}

void tst_ZCoreConfig::receiverDestroyedInsideNotification()
{
    ZAbstractAppConfig config;
    Listener first;
    auto *second = new Listener;
    // The first receiver deletes the second while setValue is still notifying, so receivers have
    // to be checked again just before each call.
    first.hook = [&] { delete second; second = nullptr; };
    config.connectToSettingChanged(&first, "onChanged", "k", Qt::DirectConnection);
    config.connectToSettingChanged(second, "onChanged", "k", Qt::DirectConnection);
    config.setValue("k", 1);
    QCOMPARE(first.calls, 1);
    QVERIFY(!second);
}

void tst_ZCoreConfig::configLifetime()
{
    QCOMPARE(ZAbstractAppConfig::config(), nullptr);
    // Writing without a live config is refused with false rather than kept for a later one.
    QVERIFY(!ZAbstractAppConfig::setSetting("k", 1));
    {
        ZAbstractAppConfig config;
        QCOMPARE(ZAbstractAppConfig::config(), &config);
        QVERIFY(ZAbstractAppConfig::setSetting("k", 4));
        QCOMPARE(ZAbstractAppConfig::setting("k"), QVariant(4));
        QCOMPARE(config.value("k"), QVariant(4));
    }
    QCOMPARE(ZAbstractAppConfig::config(), nullptr);
    // The value 4 went away with the config object, and with no declared default the result is
    // invalid.
    QVERIFY(!ZAbstractAppConfig::setting("k").isValid());
}

void tst_ZCoreConfig::connectionHolder()
{
    Emitter e;
    int a = 0, b = 0;
    {
        // The lambda has no context object, so only the holder or the end of the emitter can break
        // this connection.
        ZConnection<QMetaObject::Connection> c = QObject::connect(&e, &Emitter::ping, [&] { ++a; });
        QVERIFY(c.isConnected());
        emit e.ping();
        // Assignment disconnects what was held before. The second ping therefore raises b to 1 and
        // leaves a at 1.
        c = QObject::connect(&e, &Emitter::ping, [&] { ++b; }); // drops the first
        emit e.ping();
        QCOMPARE(a, 1);
        QCOMPARE(b, 1);
        c.reset();
        QVERIFY(!c.isConnected());
        emit e.ping();
        QCOMPARE(b, 1);
        c = QObject::connect(&e, &Emitter::ping, [&] { ++b; });
    }
    emit e.ping(); // the holder is gone, so is the connection
    QCOMPARE(b, 1);
}

void tst_ZCoreConfig::connectionHolderInContainers()
{
    Emitter e;
    int calls = 0;
    {
        QList<ZConnection<>> list;
        QHash<int, ZConnection<>> hash;
        for (int i = 0; i < 3; ++i)
            list.append(QObject::connect(&e, &Emitter::ping, [&] { ++calls; }));
        hash.insert(1, QObject::connect(&e, &Emitter::ping, [&] { ++calls; }));
        QList<ZConnection<>> copy = list; // shared, not doubled
        // The copy still shares the three connections, so none is dropped here. The next ping
        // reaches 3 lambdas from the copy and 1 from the hash, which makes 4.
        list.clear();
        emit e.ping();
        QCOMPARE(calls, 4);
        // With the original list empty, the copy holds the last reference, so removing an entry
        // disconnects it. Two connections remain and calls goes from 4 to 6.
        copy.removeFirst();
        hash.remove(1);
        emit e.ping();
        QCOMPARE(calls, 6);
    }
    emit e.ping();
    QCOMPARE(calls, 6);
}

QTEST_GUILESS_MAIN(tst_ZCoreConfig)
#include "tst_zcore_config.moc"
