/*
 * Tests the GraphicsItem template, which wraps a measurement's item as its child in a scene and
 * keeps an editor on it while the measurement is current. The template is instantiated with a
 * segment that counts its destructions and a stub editor that counts its instances. A fixture
 * supplies scene and measurement, and wrap() adds the wrapper when a test is ready for it. The
 * tests then mostly drive the measurement's setters and check the wrapper right after each call.
 * The counters are static, so init() has to clear them before every test.
 */
#include "ZTestApplication.h"

#include <GraphicsItem.h>
#include <ISceneInterface.h>
#include <ZGISegment.h>

#include <ZMeasurementSegment.h>

#include <QtTest/QTest>
#include <QtWidgets/QGraphicsRectItem>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsSceneMouseEvent>

#include <limits>

namespace {

class Scene : public QGraphicsScene, public ISceneInterface
{
};

// The smallest editor: counts how many exist and notes that it was built
// while already in the scene.
class TestEditor : public QGraphicsRectItem
{
public:
    TestEditor(QSharedPointer<ZMeasurementSegment> measurement, QGraphicsItem *parent)
        : QGraphicsRectItem(parent)
        , measurement(measurement)
    {
        ++alive;
        ++created;
        // An item built with a parent joins the parent's scene in the base constructor, so this is
        // true if the parent was already in one.
        builtInScene = scene() != nullptr;
    }
    ~TestEditor() override { --alive; }

    QSharedPointer<ZMeasurementSegment> measurement;
    bool builtInScene = false;
    static int alive;
    // This count does not go down, so together with alive it tells a replaced editor from one that
    // was kept.
    static int created;
};
int TestEditor::alive = 0;
int TestEditor::created = 0;

class CountedSegment : public ZGISegment
{
public:
    using ZGISegment::ZGISegment;
    ~CountedSegment() override { ++destroyed; }
    static int destroyed;
};
int CountedSegment::destroyed = 0;

using Wrapper = GraphicsItem<CountedSegment, TestEditor, ZMeasurementSegment>;

struct Fixture
{
    Fixture()
    {
        m = QSharedPointer<ZMeasurementSegment>::create();
        // A z index other than the default 0 lets construction() see that the wrapper took it
        // over.
        m->setLine(QLineF(0, 0, 100, 0));
        m->setZIndex(3);
    }

    Wrapper *wrap()
    {
        // The item starts without a parent and becomes the wrapper's child. The scene owns the
        // wrapper and, through it, the item, so the fixture deletes neither.
        item = new CountedSegment(m);
        item->setFlag(QGraphicsItem::ItemIsSelectable);
        wrapper = new Wrapper(m, item, &scene);
        return wrapper;
    }

    // Members are destroyed in reverse order, so the fixture drops its reference to the
    // measurement before the scene deletes the remaining items.
    Scene scene;
    QSharedPointer<ZMeasurementSegment> m;
    CountedSegment *item = nullptr;
    Wrapper *wrapper = nullptr;
};

} // namespace

class tst_GraphicsItem : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void construction();
    void editorFollowsCurrent();
    void wrapperForCurrentMeasurementWaits();
    void deselectionEndsCurrentState();
    void zValue();
    void focusSelectsWithoutUndo();
    void doubleClickIsSwallowed();
    void deletionTakesItemAndEditor();
};

void tst_GraphicsItem::init()
{
    TestEditor::alive = 0;
    TestEditor::created = 0;
    CountedSegment::destroyed = 0;
    ZTestApplication::instance()->reset();
}

void tst_GraphicsItem::cleanup()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_GraphicsItem::construction()
{
    Fixture f;
    Wrapper *w = f.wrap();
    QCOMPARE(w->scene(), &f.scene);
    QCOMPARE(w->item(), static_cast<QGraphicsItem *>(f.item));
    QCOMPARE(f.item->parentItem(), static_cast<QGraphicsItem *>(w));
    // With this off, Qt delivers events to the child item itself instead of to the wrapper.
    QVERIFY(!w->handlesChildEvents());
    QCOMPARE(w->zValue(), 3.0);
    QVERIFY(!w->editor());
    QCOMPARE(w->shape(), f.item->shape());
    QCOMPARE(w->opaqueArea(), f.item->opaqueArea());
    QCOMPARE(w->measurement(), f.m);
    QCOMPARE(w->measurementBase(), f.m.staticCast<ZMeasurement>());
}

void tst_GraphicsItem::editorFollowsCurrent()
{
    Fixture f;
    Wrapper *w = f.wrap();
    f.m->setCurrent(true);
    QCOMPARE(TestEditor::alive, 1);
    auto editor = static_cast<TestEditor *>(w->editor());
    QVERIFY(editor);
    QVERIFY(editor->builtInScene);
    QCOMPARE(editor->measurement, f.m);
    // The editor hangs below the item, not directly below the wrapper, so it shares the item's
    // coordinates and is deleted with it.
    QCOMPARE(editor->parentItem(), static_cast<QGraphicsItem *>(f.item));
    QCOMPARE(editor->zValue(), std::numeric_limits<double>::max());
    QCOMPARE(editor->zValue(), 1.7976931348623157e308);
    QVERIFY(editor->isVisible());

    // Another editor replaces the first.
    w->createEditor();
    QCOMPARE(TestEditor::alive, 1);
    // Two built and one alive means the first editor was deleted, not leaked behind the second.
    QCOMPARE(TestEditor::created, 2);
    QVERIFY(w->editor());

    f.m->setCurrent(false);
    QCOMPARE(TestEditor::alive, 0);
    QVERIFY(!w->editor());
    // Without an editor the call must do nothing; a second delete would show as a count of -1 or a
    // crash.
    w->destroyEditor();
    QCOMPARE(TestEditor::alive, 0);

    f.m->setCurrent(true);
    QCOMPARE(TestEditor::alive, 1);
    // The scene lists children too: wrapper, segment and editor.
    QCOMPARE(f.scene.items().size(), 3);
}

void tst_GraphicsItem::wrapperForCurrentMeasurementWaits()
{
    Fixture f;
    // The measurement is current before the wrapper exists, so no change is left to react to.
    // Going through false and back to true supplies one, and the editor appears.
    f.m->setCurrent(true);
    Wrapper *w = f.wrap();
    QVERIFY(!w->editor());
    f.m->setCurrent(false);
    f.m->setCurrent(true);
    QVERIFY(w->editor());
}

void tst_GraphicsItem::deselectionEndsCurrentState()
{
    Fixture f;
    Wrapper *w = f.wrap();
    f.m->setSelected(true);
    f.m->setCurrent(true);
    QVERIFY(w->editor());
    f.m->setSelected(false);
    QVERIFY(!f.m->isCurrent());
    QVERIFY(!w->editor());
    QCOMPARE(TestEditor::alive, 0);

    // Selecting again does not make it current.
    f.m->setSelected(true);
    QVERIFY(!f.m->isCurrent());
    QVERIFY(!w->editor());
    // The deselection and the end of the current state must leave no entry in the application's
    // log, which init() emptied.
    QCOMPARE(ZTestApplication::instance()->log(), QStringList());
}

void tst_GraphicsItem::zValue()
{
    Fixture f;
    Wrapper *w = f.wrap();
    f.m->setZIndex(5.0);
    QCOMPARE(w->zValue(), 5.0);
    w->raiseToTop();
    // The raised value is the largest 32-bit int. It is not permanent: the next z index from the
    // measurement replaces it.
    QCOMPARE(w->zValue(), 2147483647.0);
    f.m->setZIndex(6.0);
    QCOMPARE(w->zValue(), 6.0);
    w->raiseToTop();
    w->restoreZValue();
    // Restoring goes back to 6, the index set last, not to the 5 from before the first raise.
    QCOMPARE(w->zValue(), 6.0);
}

void tst_GraphicsItem::focusSelectsWithoutUndo()
{
    Fixture f;
    Wrapper *w = f.wrap();
    w->setFlag(QGraphicsItem::ItemIsFocusable);
    // There is no view to activate the scene. While a scene is inactive, setFocus() merely notes
    // the item and hasFocus() stays false.
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&f.scene, &activate);
    w->setFocus();
    QVERIFY(w->hasFocus());
    QVERIFY(f.m->isSelected());
    w->clearFocus();
    QVERIFY(!f.m->isSelected());
    QCOMPARE(ZTestApplication::instance()->log(), QStringList());
}

void tst_GraphicsItem::doubleClickIsSwallowed()
{
    Fixture f;
    Wrapper *w = f.wrap();
    // Were the double click passed on, Qt would handle it as a press and
    // select the wrapper.
    w->setFlag(QGraphicsItem::ItemIsSelectable);
    QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMouseDoubleClick);
    event.setButton(Qt::LeftButton);
    event.setButtons(Qt::LeftButton);
    // Sent straight to the wrapper, so the result does not depend on which item lies on top at the
    // event's position.
    f.scene.sendEvent(w, &event);
    QVERIFY(!w->isSelected());
    QVERIFY(!f.scene.mouseGrabberItem());
}

void tst_GraphicsItem::deletionTakesItemAndEditor()
{
    Fixture f;
    Wrapper *w = f.wrap();
    f.m->setCurrent(true);
    QCOMPARE(f.scene.items().size(), 3);
    // A weak pointer does not keep the measurement alive, so it reveals any shared reference left
    // behind by wrapper, item or editor.
    const QWeakPointer<ZMeasurementSegment> weak = f.m;
    // From here on the fixture's item and wrapper pointers dangle; the rest of the test uses the
    // scene and the measurement.
    delete w;
    QCOMPARE(TestEditor::alive, 0);
    QCOMPARE(CountedSegment::destroyed, 1);
    QVERIFY(f.scene.items().isEmpty());

    // Later signals reach nothing (AddressSanitizer would see a freed wrapper).
    f.m->setCurrent(false);
    f.m->setCurrent(true);
    f.m->setSelected(true);
    f.m->setSelected(false);
    f.m->setZIndex(9);
    f.m->setLine(QLineF(1, 2, 3, 4));
    QCOMPARE(TestEditor::alive, 0);
    // Only the fixture holds the measurement now.
    f.m.reset();
    QVERIFY(weak.isNull());
}

ZS_TEST_MAIN(tst_GraphicsItem)
#include "tst_graphicsitem.moc"
