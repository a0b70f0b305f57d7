// GCC 12 takes the temporary reference that QSharedPointer::create() drops
// for classes with QEnableSharedFromThis for a release of the object, once
// optimisation inlines it (a false "used after delete" warning).
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic ignored "-Wuse-after-free"
#endif

#include "ZTestApplication.h"

#include <MData.h>
#include <ZGItemData.h>
#include <ZMeasurementAbstractFactory.h>
#include <ZMeasurementFactory.h>

#include <ZMViewSettings.h>
#include <ZMeasurement.h>
#include <ZMeasurementLegendBase.h>

#include <QtCore/QBuffer>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QGraphicsRectItem>
#include <QtTest/QTest>

namespace {

// Q_OBJECT gives the subclass a meta-object of its own. Without it className() would report the
// base class, and a lookup by the measurement's class could not find the key "FakeMeasurement".
class FakeMeasurement : public ZMeasurement
{
    Q_OBJECT
};

// A second measurement class, so that a lookup by class can be told from a lookup by key.
// fatalChild() leaves it unregistered on purpose, to give createLegend() a measurement without a
// factory.
class OtherMeasurement : public ZMeasurement
{
    Q_OBJECT
};

// Counts its initialize() calls, so that the tests can check that registering a factory
// initialises the new settings object exactly once.
class CountingViewSettings : public ZMViewSettings
{
    Q_OBJECT
public:
    int initialized = 0;
    void initialize() override { ++initialized; }
};

// A tool whose calls can be told apart and counted.
class FakeFactory : public ZMeasurementAbstractFactory
{
    Q_OBJECT
public:
    // With withViewSettings false, tryGetViewSettings() yields null, which is the kind of factory
    // the registry has to refuse.
    explicit FakeFactory(const QString &caption, bool withViewSettings = true)
        : m_caption(caption), m_withViewSettings(withViewSettings)
    {
    }

    QSharedPointer<ZMeasurement> createMeasurement() const override
    {
        // Two FakeFactory objects make measurements of the same class, so the caption travels in
        // the object name to show which of them was asked.
        auto m = QSharedPointer<FakeMeasurement>::create();
        m->setObjectName(m_caption);
        return m;
    }
    QSharedPointer<ZMeasurementLegendBase> createLegend(QSharedPointer<ZMeasurement> m) const override
    {
        // Keeps the argument for the test to compare. As a strong reference it also keeps that
        // measurement alive as long as the factory holds it.
        lastLegendFor = m;
        auto legend = QSharedPointer<ZMeasurementLegendBase>::create();
        legend->setObjectName(m_caption);
        return legend;
    }
    IGraphicsItem *createGraphicsItem(QSharedPointer<ZMeasurement> m, ISceneInterface *scene) const override
    {
        // Records what was passed on and builds no item. The null result is enough for a test of
        // the routing.
        lastItemFor = m;
        lastScene = scene;
        return nullptr;
    }
    // The flag is true here because a default-constructed MData has it false, so a default result
    // cannot pass for this one.
    MData dataForMeasurement() const override { return MData{true, m_caption}; }

    // Mutable because the create methods that fill these fields are const.
    mutable QSharedPointer<ZMeasurement> lastLegendFor;
    mutable QSharedPointer<ZMeasurement> lastItemFor;
    mutable ISceneInterface *lastScene = nullptr;
    int viewSettingsMade = 0;

protected:
    // The object is made without a parent, and a QPointer does not own its target, so the receiver
    // must see to its lifetime. factoryOwnsViewSettings() checks that the factory becomes the
    // parent. The counter also rises when null is returned.
    QPointer<ZMViewSettings> tryGetViewSettings() override
    {
        ++viewSettingsMade;
        return m_withViewSettings ? new CountingViewSettings : nullptr;
    }

private:
    QString m_caption;
    bool m_withViewSettings;
};

// Body of the child process that missingFactoryIsFatal() starts. Just "FakeMeasurement" is
// registered, so the names used below have no factory. An op that matches no branch, or a call
// that returns, ends in a normal exit, which the parent process counts as a failure.
int fatalChild(const QString &op)
{
    ZMeasurementFactory registry;
    registry.set("FakeMeasurement", QSharedPointer<FakeFactory>::create("fake"));
    if (op == "create")
        registry.create("ZMissing");
    else if (op == "createLegend")
        registry.createLegend(QSharedPointer<OtherMeasurement>::create());
    else if (op == "createGraphicsItem")
        registry.createGraphicsItem("ZMissing", QSharedPointer<FakeMeasurement>::create(), nullptr);
    else if (op == "dataForMeasurement")
        registry.dataForMeasurement("ZMissing");
    else if (op == "viewSettings")
        registry.viewSettings("ZMissing");
    return 0; // not reached when the registry stops the process
}

} // namespace

// QTest runs the private slots in declaration order, and a slot ending in _data supplies the rows
// for the slot of the same name. A test that needs a registry builds its own, so no registration
// carries over to the next one.
class tst_Registry : public QObject
{
    Q_OBJECT

private slots:
    void lookupsByClassName();
    void keysAreCaseSensitiveInCodeUnitOrder();
    void setTwiceReplaces();
    void setSameFactoryAgainReplacesViewSettings();
    void factoryOwnsViewSettings();
    void refusesBrokenFactories();
    void missingFactoryIsFatal_data();
    void missingFactoryIsFatal();
    void factoryMetaObject();

    void valueTypes();
    void itemDataStream_data();
    void itemDataStream();
};

void tst_Registry::lookupsByClassName()
{
    ZMeasurementFactory registry;
    // get() and factories() report a missing entry quietly, unlike create() and the other calls
    // listed in fatalChild(), which stop the process.
    QVERIFY(registry.get("FakeMeasurement").isNull());
    QVERIFY(registry.factories().isEmpty());
    QVERIFY(registry.createLegend({}).isNull()); // no lookup, no stop

    auto fake = QSharedPointer<FakeFactory>::create("fake");
    auto other = QSharedPointer<FakeFactory>::create("other");
    registry.set("FakeMeasurement", fake);
    registry.set("OtherMeasurement", other);
    QCOMPARE(registry.get("FakeMeasurement"), fake.staticCast<ZMeasurementAbstractFactory>());
    QVERIFY(registry.get("Nothing").isNull());
    QCOMPARE(registry.factories().size(), 2);

    // Both factories build a FakeMeasurement, so the object name, not the class, proves that the
    // factory under "OtherMeasurement" was used.
    const QSharedPointer<ZMeasurement> m = registry.create("OtherMeasurement");
    QVERIFY(m);
    QCOMPARE(m->objectName(), QStringLiteral("other"));
    QCOMPARE(registry.dataForMeasurement("FakeMeasurement").name, QStringLiteral("fake"));
    QVERIFY(registry.dataForMeasurement("FakeMeasurement").flag);
    QCOMPARE(registry.viewSettings("OtherMeasurement"), other->viewSettings());
    // Two null pointers would also compare equal in the line above, so this check rules that out.
    QVERIFY(registry.viewSettings("OtherMeasurement"));

    // The legend's tool is found by the measurement's own class.
    auto otherKind = QSharedPointer<OtherMeasurement>::create();
    const auto legend = registry.createLegend(otherKind);
    QVERIFY(legend);
    QCOMPARE(legend->objectName(), QStringLiteral("other"));
    QCOMPARE(other->lastLegendFor, otherKind.staticCast<ZMeasurement>());
    // The other factory must not have been asked as well.
    QVERIFY(fake->lastLegendFor.isNull());

    auto *scene = reinterpret_cast<ISceneInterface *>(&registry); // passed through, never used
    // Here the given name picks the factory, not the measurement's class: an OtherMeasurement goes
    // to the factory registered as "FakeMeasurement".
    QCOMPARE(registry.createGraphicsItem("FakeMeasurement", otherKind, scene), nullptr);
    QCOMPARE(fake->lastItemFor, otherKind.staticCast<ZMeasurement>());
    QCOMPARE(fake->lastScene, scene);
}

void tst_Registry::keysAreCaseSensitiveInCodeUnitOrder()
{
    ZMeasurementFactory registry;
    for (const char *name : {"ab", "a", "Ab", "B", "aB"})
        registry.set(name, QSharedPointer<FakeFactory>::create(name));
    // The order follows character codes, not the order of registration. 'A' (65) and 'B' (66) come
    // before 'a' (97), a prefix comes before the longer key, and "aB" precedes "ab" because 66 is
    // less than 98.
    QCOMPARE(registry.factories().keys(), QStringList({"Ab", "B", "a", "aB", "ab"}));
    // "ab", "Ab" and "aB" differ in case alone, so the caption shows that the exact key was
    // matched.
    QCOMPARE(registry.dataForMeasurement("aB").name, QStringLiteral("aB"));
}

void tst_Registry::setTwiceReplaces()
{
    ZMeasurementFactory registry;
    // Weak pointers watch the first factory and its settings without prolonging their lives.
    QWeakPointer<ZMeasurementAbstractFactory> first;
    QPointer<ZMViewSettings> firstSettings;
    {
        // The local strong reference ends with this block. After it the registry holds the last
        // one, so replacing the entry must destroy the factory.
        auto f = QSharedPointer<FakeFactory>::create("first");
        first = f;
        registry.set("FakeMeasurement", f);
        firstSettings = f->viewSettings();
    }
    registry.set("FakeMeasurement", QSharedPointer<FakeFactory>::create("second"));
    QCOMPARE(registry.factories().size(), 1);
    QCOMPARE(registry.dataForMeasurement("FakeMeasurement").name, QStringLiteral("second"));
    QVERIFY(first.isNull());        // nobody else held it
    QVERIFY(firstSettings.isNull()); // gone with it
}

// One factory may stand under two keys. The second set() asks it for new view settings, and the
// old ones are deleted later rather than at once, so a pointer taken before stays valid until
// deferred deletions are delivered.
void tst_Registry::setSameFactoryAgainReplacesViewSettings()
{
    ZMeasurementFactory registry;
    auto f = QSharedPointer<FakeFactory>::create("fake");
    registry.set("FakeMeasurement", f);
    QPointer<ZMViewSettings> before = f->viewSettings();
    registry.set("AlsoFake", f);
    QCOMPARE(f->viewSettingsMade, 2);
    QVERIFY(f->viewSettings() != before);
    QVERIFY(before); // scheduled, not yet deleted
    // No event loop runs in the test, so the deferred deletion has to be delivered by hand, with
    // its event type named.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(before.isNull());
    auto *now = qobject_cast<CountingViewSettings *>(f->viewSettings().data());
    QVERIFY(now);
    // The counter belongs to the new object, so 1 means that this object was initialised once, not
    // that the earlier one was.
    QCOMPARE(now->initialized, 1);
}

void tst_Registry::factoryOwnsViewSettings()
{
    auto f = QSharedPointer<FakeFactory>::create("fake");
    // Settings come into being on registration, not on construction of the factory.
    QVERIFY(f->viewSettings().isNull());
    ZMeasurementFactory registry;
    registry.set("FakeMeasurement", f);
    QPointer<ZMViewSettings> settings = f->viewSettings();
    // Being a child of the factory ties the settings to it: the QObject parent deletes them when
    // it is destroyed.
    QCOMPARE(settings->parent(), f.data());
    QCOMPARE(qobject_cast<CountingViewSettings *>(settings.data())->initialized, 1);
    f.reset();
    QVERIFY(settings); // the registry still holds the factory
    // The test gave up its own reference above, so replacing the entry releases the last one. The
    // factory goes, and its child settings go in the same step.
    registry.set("FakeMeasurement", QSharedPointer<FakeFactory>::create("next"));
    QVERIFY(settings.isNull());
}

// A refused set() must change nothing: the earlier factory stays under its key, and a new key does
// not appear.
void tst_Registry::refusesBrokenFactories()
{
    ZMeasurementFactory registry;
    auto good = QSharedPointer<FakeFactory>::create("good");
    registry.set("FakeMeasurement", good);

    // The expectation has to be set before the call that warns. QTest also fails the test if an
    // announced message does not arrive, so these lines check the warnings as well as silence
    // them.
    QTest::ignoreMessage(QtWarningMsg, "ZMeasurementFactory: refused a null factory for FakeMeasurement");
    registry.set("FakeMeasurement", {});
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("gave no view settings"));
    QTest::ignoreMessage(QtWarningMsg,
                         "ZMeasurementFactory: refused the factory for FakeMeasurement, it has no view settings");
    registry.set("FakeMeasurement", QSharedPointer<FakeFactory>::create("broken", false));
    // An announced message is used up by one match, so the pair has to be announced again for the
    // second refused factory.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("gave no view settings"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused the factory for New"));
    registry.set("New", QSharedPointer<FakeFactory>::create("broken", false));

    QCOMPARE(registry.factories().keys(), QStringList({"FakeMeasurement"}));
    QCOMPARE(registry.get("FakeMeasurement"), good.staticCast<ZMeasurementAbstractFactory>());
}

void tst_Registry::missingFactoryIsFatal_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("name");
    QTest::newRow("create") << "create" << "ZMissing";
    // createLegend() is given no name. The expected one is the class of the measurement that
    // fatalChild() passes.
    QTest::newRow("createLegend") << "createLegend" << "OtherMeasurement";
    QTest::newRow("createGraphicsItem") << "createGraphicsItem" << "ZMissing";
    QTest::newRow("dataForMeasurement") << "dataForMeasurement" << "ZMissing";
    QTest::newRow("viewSettings") << "viewSettings" << "ZMissing";
}

void tst_Registry::missingFactoryIsFatal()
{
    QFETCH(QString, op);
    QFETCH(QString, name);
    QProcess child;
    // The test program starts itself again. With exactly two arguments, "--fatal" and the op,
    // main() goes to fatalChild() instead of running the tests.
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({"--fatal", op});
    child.start();
    QVERIFY(child.waitForFinished(120000));
    // A process that is aborted reports CrashExit. Had the registry call returned, the child would
    // have ended with code 0 and NormalExit.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    const QString err = QString::fromUtf8(child.readAllStandardError());
    QVERIFY2(err.contains("Factory not available: " + name), qPrintable(err));
}

void tst_Registry::factoryMetaObject()
{
    auto f = QSharedPointer<FakeFactory>::create("fake");
    // qt_metacast() gives null for a class name the meta-object does not know, so both bases must
    // be listed there.
    QVERIFY(f->qt_metacast("ZMeasurementAbstractFactory"));
    QVERIFY(f->qt_metacast("QEnableSharedFromThis<ZMeasurementAbstractFactory>"));
    QCOMPARE(f->sharedFromThis(), f.staticCast<ZMeasurementAbstractFactory>());
    // Shared pointers govern the factory's life. A QObject parent would be a second owner and
    // could delete it under them.
    QVERIFY(!f->parent());

    QVERIFY(f->macro().isEmpty());
    f->setMacro("%caption%");
    QCOMPARE(f->macro(), QStringLiteral("%caption%"));
    QVERIFY(!f->autoscale());
    // seyAutoScale() and setAutoScale() act on the same flag: the first turns it on here, the
    // second turns it off again.
    f->seyAutoScale(true);
    QVERIFY(f->autoscale());
    f->setAutoScale(false);
    QVERIFY(!f->autoscale());
}

void tst_Registry::valueTypes()
{
    const MData data;
    QVERIFY(!data.flag);
    QVERIFY(data.name.isEmpty());

    QCOMPARE(ZGItemData::key(), 1);
    ZGItemData a, b;
    QVERIFY(!a.flag);
    QVERIFY(a == b);
    b.flag = true;
    QVERIFY(!(a == b));

    // fromName() finds a type only if it has been registered under that name, so an invalid type
    // here means the registration did not happen.
    const QMetaType type = QMetaType::fromName("ZGItemData");
    QCOMPARE(type, QMetaType::fromType<ZGItemData>());
    QVERIFY(type.hasRegisteredDataStreamOperators());
    // Two separate but equal values must give equal variants, so the comparison has to go through
    // the type's own operator.
    QVERIFY(QVariant::fromValue(a) == QVariant::fromValue(ZGItemData()));
    QVERIFY(QVariant::fromValue(a) != QVariant::fromValue(b));

    // As the factories store it on an item.
    QGraphicsRectItem item;
    item.setData(ZGItemData::key(), QVariant::fromValue(b));
    // Reads with the literal 1 on purpose: key() must stay 1 for data stored under that number to
    // be found.
    QCOMPARE(item.data(1).value<ZGItemData>(), b);
}

void tst_Registry::itemDataStream_data()
{
    QTest::addColumn<bool>("flag");
    QTest::newRow("false") << false;
    QTest::newRow("true") << true;
}

void tst_Registry::itemDataStream()
{
    QFETCH(bool, flag);
    ZGItemData out;
    out.flag = flag;
    QByteArray bytes;
    {
        QDataStream s(&bytes, QIODevice::WriteOnly);
        s << out;
    }
    // The whole value is a single byte, 1 for true and 0 for false. Another field or a wider type
    // would change the stored format.
    QCOMPARE(bytes, QByteArray(1, flag ? '\1' : '\0'));
    ZGItemData in;
    // Starts from the opposite value, so a read that does nothing cannot pass.
    in.flag = !flag;
    {
        QDataStream s(bytes);
        s >> in;
    }
    QVERIFY(in == out);

    // Through a variant, as a stored item data value travels.
    QByteArray variantBytes;
    {
        QDataStream s(&variantBytes, QIODevice::WriteOnly);
        // A variant writes its type along with the value, so reading it back relies on ZGItemData
        // being registered with its stream operators.
        s << QVariant::fromValue(out);
    }
    QVariant back;
    {
        QDataStream s(variantBytes);
        s >> back;
    }
    QCOMPARE(back.value<ZGItemData>(), out);
}

int main(int argc, char *argv[])
{
    // This must come before the test application is built and before QTest parses the arguments,
    // as "--fatal" is meant for neither. The child needs no widgets, so a QCoreApplication is
    // enough for it.
    if (argc == 3 && qstrcmp(argv[1], "--fatal") == 0) {
        QCoreApplication app(argc, argv);
        return fatalChild(QString::fromLatin1(argv[2]));
    }
    ZTestApplication app(argc, argv);
    tst_Registry tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_registry.moc"
