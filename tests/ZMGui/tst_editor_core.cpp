/*
 * Drives table-driven editors without a real mouse: the helpers emit the signals of a handle's
 * proxy, the editor turns them into undo commands on a measurement, and the measurement's change
 * places the handles again. The checks read two ends of that path, the values in the measurement
 * and the application's editor log and undo stack. Log and stack belong to one application object
 * shared by the tests, so they are reset before each one. Handle placement and core commands are
 * also tested alone, without an editor. A press has to come before its moves and release, because
 * it opens the macro that collects their commands.
 */
#include "ZEditorTestApplication.h"

#include <IGItemProxy.h>
#include <IZGIUndo.h>
#include <ZGIEditor.h>
#include <ZGIEditorPrivate.h>
#include <ZGIHandlePlacement.h>
#include <ZGIStubEditor.h>
#include <ZGItemHandleRect.h>
#include <ZMCoreCommand.h>

#include <ZApplicationUndoStack.h>

#include <ZMeasurementGroup.h>
#include <ZMeasurementParallel.h>
#include <ZMeasurementSegment3p.h>

#include <QtGui/QUndoStack>
#include <QtTest/QTest>
#include <QtWidgets/QGraphicsScene>

#include <cmath>
#include <limits>

namespace {

// A table-driven editor over a three-point segment, with whatever
// descriptors and positioner a test gives it.
class TableEditor : public ZGIEditor<ZMeasurementSegment3p>, public virtual IZGIUndo
{
public:
    // An empty positioner leaves placement to the descriptors' properties, and an empty after
    // callback adds no step. The table is handed over in the constructor body, once the editor
    // base exists, and the handles are ready and placed when the constructor returns.
    TableEditor(QSharedPointer<ZMeasurementSegment3p> m, QGraphicsItemGroup *parent,
                QList<EditorHandleDescriptor> descriptors, std::function<void()> after = {},
                ZGIEditorPrivate::Positioner positioner = {})
        : ZGIEditor<ZMeasurementSegment3p>(m, parent)
        , d(new ZGIEditorPrivate)
    {
        // Handle i comes from descriptor i, so the list order fixes what handleAt(i) returns.
        d->init(this, this, m, descriptors, after, positioner);
    }
    // Drops the private part while the editor and undo bases still exist. Deleting an editor in
    // the middle of a drag has to end the open macro, which destroyedMidDragClosesItsMacro checks.
    ~TableEditor() override { d.reset(); }

    // Public so that the tests can reach the handles and call updateHandles() directly.
    QScopedPointer<ZGIEditorPrivate> d;
};

// The second entry of a descriptor is the text that comes back as the macro name, in the log and
// as the undo step's text. Index 0 is p1, 1 is p2 and 2 is p3.
QList<EditorHandleDescriptor> pointDescriptors()
{
    return {{PropertyType::p1, QStringLiteral("Test_P1"), {}},
            {PropertyType::p2, QStringLiteral("Test_P2"), {}},
            {PropertyType::p3, QStringLiteral("Test_P3"), {}}};
}

// The scene owns the parent group after addItem(), so the raw pointer needs no delete. An editor
// is a child of that group, so one left behind by a failed check goes when the scene is destroyed.
struct Fixture
{
    Fixture()
    {
        m = QSharedPointer<ZMeasurementSegment3p>::create();
        m->setCore({QPointF(0, 0), QPointF(100, 0), QPointF(50, 20)});
        parent = new QGraphicsItemGroup;
        scene.addItem(parent);
    }

    // Declared first and therefore destroyed last, after the shared pointer to the measurement has
    // been released.
    QGraphicsScene scene;
    QSharedPointer<ZMeasurementSegment3p> m;
    QGraphicsItemGroup *parent;
};

ZEditorTestApplication *app()
{
    return ZEditorTestApplication::instance();
}

// Emits the proxy's signal directly, so no view, focus or hit test is involved and positions
// arrive exactly as given.
void press(ZGItemHandleRect *h, Qt::MouseButton button = Qt::LeftButton)
{
    Q_EMIT h->proxy()->pressed(button, Qt::NoModifier);
}

void release(ZGItemHandleRect *h, Qt::MouseButton button = Qt::LeftButton)
{
    Q_EMIT h->proxy()->released(button, Qt::NoModifier);
}

// Only reports a position and does not place the handle. The handle gets there when the editor has
// changed the measurement and the handles follow it, so a check of h->pos() after a move covers
// the whole round trip.
void move(ZGItemHandleRect *h, const QPointF &pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    Q_EMIT h->proxy()->posChanged(pos, modifiers);
}

} // namespace

class tst_EditorCore : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and each data row, so a log starts empty and a stack count
    // starts at 0.
    void init() { app()->resetAll(); }
    // Objects given to deleteLater() wait for an event loop to destroy them. Sending those events
    // here ends them before the next test starts to record.
    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    void placeRectHandle_data();
    void placeRectHandle();
    void placeRectHandleAtVertex_data();
    void placeRectHandleAtVertex();
    void placementKeepsHandlesFinite();

    void coreCommandMerge();
    void coreCommandUndoRestoresTheCoreBeforeTheDrag();

    void tableSetUp();
    void positionerAndAfterUpdate();
    void handlesFollowTheMeasurement();

    void dragIsOneMacro_data();
    void dragIsOneMacro();
    void bothBindingNamesBindAlike();
    void clickWithoutMoveLeavesNoUndoStep();
    void moveToTheSamePlaceLeavesNoUndoStep();
    void releaseOfAnotherDragClosesNothing();
    void destroyedMidDragClosesItsMacro();
    void lostGrabClosesTheMacro();

    void stubEditorOffersNothing();
};

// Rotations are degrees clockwise on screen, since y grows downwards, and are brought into 0 up to
// but not including 360. The "30 degrees" row points up and right, which is -30 as an item
// rotation and so 330.
void tst_EditorCore::placeRectHandle_data()
{
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<double>("rotation");

    QTest::newRow("along +x") << QPointF(0, 0) << QPointF(10, 0) << 0.0;
    QTest::newRow("30 degrees") << QPointF(0, 0) << QPointF(std::cos(M_PI / 6), -std::sin(M_PI / 6)) << 330.0;
    QTest::newRow("-30 degrees") << QPointF(0, 0) << QPointF(std::cos(M_PI / 6), std::sin(M_PI / 6)) << 30.0;
    QTest::newRow("straight down") << QPointF(5, 5) << QPointF(5, 15) << 90.0;
    QTest::newRow("coincident") << QPointF(3, 4) << QPointF(3, 4) << 0.0;
    // Doubles near 1e6 lie about 1.2e-10 apart, so the offset of 1e-7 survives as a tiny real
    // distance along +x.
    QTest::newRow("nearly coincident") << QPointF(1e6, 1) << QPointF(1e6 + 1e-7, 1) << 0.0;
}

void tst_EditorCore::placeRectHandle()
{
    QFETCH(QPointF, from);
    QFETCH(QPointF, at);
    QFETCH(double, rotation);

    ZGItemHandleRect handle(nullptr, QCursor(), QCursor(), true);
    // Starts from an origin and a translation that are not zero, so that the origin check below
    // sees a reset and not a default value.
    handle.setTransformOriginPoint(7, 7);
    handle.setTranslatePos(QPointF(3, 3));
    ZM::placeRectHandle(&handle, from, at);
    QCOMPARE(handle.pos(), at);
    QCOMPARE(handle.transformOriginPoint(), QPointF(0, 0));
    // An absolute tolerance, because the relative comparison of doubles in QCOMPARE is of no use
    // around an expected 0.
    QVERIFY2(qAbs(handle.rotation() - rotation) < 1e-9, qPrintable(QString::number(handle.rotation())));
    QVERIFY(handle.rotation() >= 0 && handle.rotation() < 360);
    // The square has to be centred on the item's own origin. The rotation then turns it in place,
    // and pos() is the point it marks.
    QCOMPARE(handle.rect().center(), QPointF(0, 0));
}

void tst_EditorCore::placeRectHandleAtVertex_data()
{
    QTest::addColumn<QPointF>("a");
    QTest::addColumn<QPointF>("vertex");
    QTest::addColumn<QPointF>("b");
    QTest::addColumn<double>("rotation");

    // QLineF angles grow counterclockwise while item rotations grow clockwise, so the row names
    // and the expected values run in opposite directions.
    const QPointF v(10, 10);
    auto at = [v](double degrees, double length = 10) {
        QLineF l(v, v + QPointF(1, 0));
        l.setAngle(degrees);
        l.setLength(length);
        return l.p2();
    };
    // The mean of the arm angles is (10 + 100) / 2 = 55 counterclockwise, which is 360 - 55 = 305
    // as an item rotation. In the next row the mean of 45 gives 315.
    QTest::newRow("arms at 10 and 100") << at(10) << v << at(100) << 305.0;
    QTest::newRow("arms at 0 and 90") << at(0) << v << at(90) << 315.0;
    // The mean of 350 and 10 is 180: the handle lies across the opening's
    // bisector the other way round, which a square does not show.
    QTest::newRow("arms across 0") << at(350) << v << at(10) << 180.0;
    // An arm of no length: the other arm turns the handle, as seen from
    // its end towards the vertex.
    QTest::newRow("A on the vertex") << v << v << at(60) << 120.0;
    // From its end, the arm at 60 runs towards the vertex at 240 counterclockwise, and 360 - 240 =
    // 120. It does not matter which of the two arms has no length.
    QTest::newRow("B on the vertex") << at(60) << v << v << 120.0;
    QTest::newRow("both on the vertex") << v << v << v << 0.0;
}

void tst_EditorCore::placeRectHandleAtVertex()
{
    QFETCH(QPointF, a);
    QFETCH(QPointF, vertex);
    QFETCH(QPointF, b);
    QFETCH(double, rotation);

    ZGItemHandleRect handle(nullptr, QCursor(), QCursor(), true);
    ZM::placeRectHandleAtVertex(&handle, a, vertex, b);
    QCOMPARE(handle.pos(), vertex);
    QVERIFY2(qAbs(handle.rotation() - rotation) < 1e-9, qPrintable(QString::number(handle.rotation())));
    QCOMPARE(handle.rect().center(), QPointF(0, 0));
}

// A NaN or infinite coordinate must not reach the graphics item. With a bad target the handle
// keeps its old position; with a good vertex and bad arms it still moves to the vertex and only
// needs a finite rotation.
void tst_EditorCore::placementKeepsHandlesFinite()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    ZGItemHandleRect handle(nullptr, QCursor(), QCursor(), true);
    handle.setPos(4, 5);
    ZM::placeRectHandle(&handle, QPointF(0, 0), QPointF(nan, 1));
    QCOMPARE(handle.pos(), QPointF(4, 5));
    QVERIFY(std::isfinite(handle.rotation()));
    ZM::placeRectHandleAtVertex(&handle, QPointF(inf, 0), QPointF(1, 1), QPointF(0, nan));
    QCOMPARE(handle.pos(), QPointF(1, 1));
    QVERIFY(std::isfinite(handle.rotation()));
    ZM::placeRectHandle(nullptr, QPointF(), QPointF()); // no handle, no crash
}

// A drag pushes a chain of commands, a to b and then b to c, that has to fold into a to c. Folding
// is refused for another measurement, even with equal cores, and for another kind of measurement.
void tst_EditorCore::coreCommandMerge()
{
    auto s1 = QSharedPointer<ZMeasurementSegment3p>::create();
    auto s2 = QSharedPointer<ZMeasurementSegment3p>::create();
    auto p = QSharedPointer<ZMeasurementParallel>::create();
    const ZMSegment3pCore a{QPointF(0, 0), QPointF(1, 0), QPointF(0, 1)};
    const ZMSegment3pCore b{QPointF(0, 0), QPointF(2, 0), QPointF(0, 1)};
    const ZMSegment3pCore c{QPointF(0, 0), QPointF(3, 0), QPointF(0, 1)};

    ZMCoreCommand<ZMeasurementSegment3p> first(s1, a, b);
    ZMCoreCommand<ZMeasurementSegment3p> later(s1, b, c);
    ZMCoreCommand<ZMeasurementSegment3p> otherMeasurement(s2, b, c);
    ZMCoreCommand<ZMeasurementParallel> otherKind(p, p->core(), p->core());
    // Both kinds share one id, and QUndoStack only compares ids before it calls mergeWith(). The
    // command itself therefore has to tell the kinds and the measurements apart.
    QCOMPARE(first.id(), 32);
    QCOMPARE(otherKind.id(), 32);

    QVERIFY(!first.mergeWith(&otherMeasurement));
    QVERIFY(!first.mergeWith(&otherKind));
    QVERIFY(!otherKind.mergeWith(&first));
    // A refused merge must leave the command as it was.
    QCOMPARE(first.newCore(), b);

    // The merged command keeps the oldest old core and the newest new one, so b disappears and one
    // undo goes from c straight back to a.
    QVERIFY(first.mergeWith(&later));
    QCOMPARE(first.oldCore(), a);
    QCOMPARE(first.newCore(), c);
}

void tst_EditorCore::coreCommandUndoRestoresTheCoreBeforeTheDrag()
{
    auto s = QSharedPointer<ZMeasurementSegment3p>::create();
    const ZMSegment3pCore start{QPointF(0, 0), QPointF(10, 0), QPointF(5, 5)};
    s->setCore(start);
    QUndoStack stack;
    ZMSegment3pCore now = start;
    for (int i = 1; i <= 3; ++i) {
        ZMSegment3pCore next = now;
        next.p2 = QPointF(10 + i, 0);
        // push() runs redo() at once, so s->core() is already the new core in the next round. The
        // stack then offers the command to the one below it, and p2.x going 10, 11, 12, 13 ends as
        // a single step from 10 to 13.
        stack.push(new ZMCoreCommand<ZMeasurementSegment3p>(s, s->core(), next));
        now = next;
    }
    QCOMPARE(stack.count(), 1);
    QCOMPARE(s->core(), now);
    stack.undo();
    QCOMPARE(s->core(), start);
    stack.redo();
    QCOMPARE(s->core(), now);
}

void tst_EditorCore::tableSetUp()
{
    Fixture f;
    QList<EditorHandleDescriptor> descriptors = pointDescriptors();
    // A descriptor without a property still makes a handle, and its entry in propertyNames is
    // empty so that the two lists keep the same indexes.
    descriptors << EditorHandleDescriptor{PropertyType::none, QStringLiteral("Test_None"), {}};
    auto editor = new TableEditor(f.m, f.parent, descriptors);
    // An item that handles its children's events would take the mouse presses away from the
    // handles.
    QVERIFY(!editor->handlesChildEvents());
    QCOMPARE(editor->parentItem(), static_cast<QGraphicsItem *>(f.parent));
    QCOMPARE(editor->d->handles.size(), 4);
    QCOMPARE(editor->d->propertyNames, QList<QByteArray>({"p1", "p2", "p3", QByteArray()}));
    QCOMPARE(editor->d->handleAt(0)->pos(), QPointF(0, 0));
    QCOMPARE(editor->d->handleAt(1)->pos(), QPointF(100, 0));
    QCOMPARE(editor->d->handleAt(2)->pos(), QPointF(50, 20));
    // No property, no positioner: the handle stands at (0, 0).
    QCOMPARE(editor->d->handleAt(3)->pos(), QPointF(0, 0));
    // An index outside the list gives null at both ends, so callers have to check the result.
    QVERIFY(!editor->d->handleAt(4));
    QVERIFY(!editor->d->handleAt(-1));
    for (ZGItemHandleRect *h : editor->d->handles) {
        QCOMPARE(h->parentItem(), static_cast<QGraphicsItem *>(editor));
        QCOMPARE(h->rotation(), 0.0);
        // The editor holds a measurement: its handles show its place cursor.
        QCOMPARE(h->cursorFSM()->hoveredCursor().shape(), f.m->placeCursor().shape());
        QCOMPARE(h->cursorFSM()->pressedCursor().shape(), f.m->placeCursor().shape());
    }
    delete editor;
    // Building and deleting an editor without a drag must write neither a macro nor a command.
    QCOMPARE(app()->editorLog(), QStringList());
}

void tst_EditorCore::positionerAndAfterUpdate()
{
    Fixture f;
    QList<int> calls;
    int after = 0;
    // The callback writes -1 and the positioner writes handle indexes, so one list shows the order
    // of both. They capture locals by reference, so the editor is deleted before those go out of
    // scope.
    auto editor = new TableEditor(
        f.m, f.parent, pointDescriptors(), [&]() { calls << -1; ++after; },
        [&](ZGItemHandleRect *h, int i) {
            calls << i;
            h->setPos(i, i);
        });
    // The constructor has already run one full round: the handles in order, then the callback
    // once, when they all stand in place.
    QCOMPARE(calls, QList<int>({0, 1, 2, -1}));
    QCOMPARE(editor->d->handleAt(2)->pos(), QPointF(2, 2));
    calls.clear();
    editor->d->updateHandles();
    QCOMPARE(calls, QList<int>({0, 1, 2, -1}));
    QCOMPARE(after, 2);
    delete editor;
}

void tst_EditorCore::handlesFollowTheMeasurement()
{
    Fixture f;
    auto editor = new TableEditor(f.m, f.parent, pointDescriptors());
    // A change that comes from elsewhere (an undo, a script) moves the handles.
    f.m->setP3(QPointF(40, 30));
    QCOMPARE(editor->d->handleAt(2)->pos(), QPointF(40, 30));
    delete editor;
    // The handles are gone with the editor; the measurement lives on.
    f.m->setP3(QPointF(1, 1));
    // Only the parent group is left in the scene. Changing p3 after the delete also shows that the
    // measurement no longer reaches for the removed handles.
    QVERIFY(f.scene.items().size() == 1);
}

void tst_EditorCore::dragIsOneMacro_data()
{
    QTest::addColumn<int>("button");
    QTest::newRow("left") << int(Qt::LeftButton);
    QTest::newRow("right") << int(Qt::RightButton);
    QTest::newRow("middle") << int(Qt::MiddleButton);
}

// The press begins a macro named after the descriptor, each move pushes a command into it and the
// release ends it. Two moves therefore make two log lines but one undo step, whichever button is
// used.
void tst_EditorCore::dragIsOneMacro()
{
    QFETCH(int, button);
    Fixture f;
    auto editor = new TableEditor(f.m, f.parent, pointDescriptors());
    ZGItemHandleRect *h = editor->d->handleAt(1);
    press(h, Qt::MouseButton(button));
    move(h, QPointF(110, 5), Qt::ControlModifier | Qt::ShiftModifier); // modifiers change nothing
    move(h, QPointF(120, 10));
    release(h, Qt::MouseButton(button));
    QCOMPARE(app()->editorLog(), QStringList({"Begin Test_P2", "Push ZMPropertyCommand -1 p2 (110,5)",
                                              "Push ZMPropertyCommand -1 p2 (120,10)", "End Test_P2"}));
    QCOMPARE(f.m->p2(), QPointF(120, 10));
    QCOMPARE(h->pos(), QPointF(120, 10));
    QUndoStack *stack = app()->stack();
    QCOMPARE(stack->count(), 1);
    QCOMPARE(stack->text(0), QStringLiteral("Test_P2"));
    // Undo changes the measurement and not the handle, which comes back only because it follows
    // the measurement.
    stack->undo();
    QCOMPARE(f.m->p2(), QPointF(100, 0));
    QCOMPARE(h->pos(), QPointF(100, 0));
    stack->redo();
    QCOMPARE(f.m->p2(), QPointF(120, 10));
    delete editor;
}

void tst_EditorCore::bothBindingNamesBindAlike()
{
    ZGItemHandleRect h1(nullptr, QCursor(), QCursor(), true);
    ZGItemHandleRect h2(nullptr, QCursor(), QCursor(), true);
    IZGIUndo undo;
    // The returned connections hold the binding, so the lists have to be kept for as long as the
    // handle should open macros.
    QList<ZConnection<>> b1 = undo.bindEditorHandleToMacro(&h1, QStringLiteral("One"));
    QList<ZConnection<>> b2 = undo.bindEditorHangleToMacro(&h2, QStringLiteral("Two"));
    QCOMPARE(b1.size(), b2.size());
    press(&h1);
    release(&h1);
    press(&h2);
    release(&h2);
    QCOMPARE(app()->editorLog(), QStringList({"Begin One", "End One", "Begin Two", "End Two"}));

    // Dropping the connections unbinds.
    b1.clear();
    press(&h1);
    release(&h1);
    // The count stays at the four lines from before, so the press and release after clear()
    // reached nothing.
    QCOMPARE(app()->editorLog().size(), 4);
}

// A plain QUndoStack keeps a macro without commands as a step, and undoing it would change nothing
// visible. The count must stay 0 here although each click begins and ends a macro.
void tst_EditorCore::clickWithoutMoveLeavesNoUndoStep()
{
    Fixture f;
    auto editor = new TableEditor(f.m, f.parent, pointDescriptors());
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        press(editor->d->handleAt(0), button);
        release(editor->d->handleAt(0), button);
    }
    QCOMPARE(app()->stack()->count(), 0);
    QCOMPARE(app()->undo()->macroDepth(), 0);
    delete editor;
}

void tst_EditorCore::moveToTheSamePlaceLeavesNoUndoStep()
{
    Fixture f;
    auto editor = new TableEditor(f.m, f.parent, pointDescriptors());
    ZGItemHandleRect *h = editor->d->handleAt(2);
    press(h);
    // This is where p3 already stands, so no command is pushed. The log keeps the begin and end
    // lines, but the empty macro leaves no step.
    move(h, QPointF(50, 20));
    release(h);
    QCOMPARE(app()->editorLog(), QStringList({"Begin Test_P3", "End Test_P3"}));
    QCOMPARE(app()->stack()->count(), 0);
    delete editor;
}

void tst_EditorCore::releaseOfAnotherDragClosesNothing()
{
    Fixture f;
    auto editor = new TableEditor(f.m, f.parent, pointDescriptors());
    // Opened by someone other than the handle. If a release ended whatever macro is open, it would
    // close this one too early and split its commands.
    app()->BeginMacro(QStringLiteral("Outside"));
    release(editor->d->handleAt(0)); // a release this handle did not open
    QCOMPARE(app()->editorLog(), QStringList({"Begin Outside"}));
    app()->EndMacro(QStringLiteral("Outside"));
    delete editor;
}

void tst_EditorCore::destroyedMidDragClosesItsMacro()
{
    Fixture f;
    auto editor = new TableEditor(f.m, f.parent, pointDescriptors());
    ZGItemHandleRect *h = editor->d->handleAt(0);
    press(h);
    move(h, QPointF(-10, 0));
    delete editor; // e.g. the measurement stopped being current
    QCOMPARE(app()->editorLog(), QStringList({"Begin Test_P1", "Push ZMPropertyCommand -1 p1 (-10,0)", "End Test_P1"}));
    QCOMPARE(app()->undo()->macroDepth(), 0);
    QUndoStack *stack = app()->stack();
    QCOMPARE(stack->count(), 1);
    QVERIFY(stack->canUndo());
    stack->undo();
    QCOMPARE(f.m->p1(), QPointF(0, 0));
    // Later pushes are steps of their own, not part of a macro left open.
    f.m->setP1(QPointF(1, 1));
    // The undo above left index 0 with one step to redo. A push discards that step and adds its
    // own, giving index 1 and count 1; into a macro left open it would go without moving the
    // index.
    app()->Push(new ZMCoreCommand<ZMeasurementSegment3p>(f.m, f.m->core(), {QPointF(2, 2), f.m->p2(), f.m->p3()}));
    QCOMPARE(stack->index(), 1);
    QCOMPARE(stack->count(), 1);
}

// A handle can lose the mouse grab and never see its release. The ungrab has to end the macro in
// its place, and only once, even if the release does come afterwards.
void tst_EditorCore::lostGrabClosesTheMacro()
{
    Fixture f;
    auto editor = new TableEditor(f.m, f.parent, pointDescriptors());
    ZGItemHandleRect *h = editor->d->handleAt(1);
    press(h);
    move(h, QPointF(90, 0));
    Q_EMIT h->proxy()->mouseUngrab();
    QCOMPARE(app()->undo()->macroDepth(), 0);
    release(h); // a late release closes nothing more
    QCOMPARE(app()->editorLog(),
             QStringList({"Begin Test_P2", "Push ZMPropertyCommand -1 p2 (90,0)", "End Test_P2"}));
    QVERIFY(app()->stack()->canUndo());
    delete editor;
}

void tst_EditorCore::stubEditorOffersNothing()
{
    QGraphicsScene scene;
    auto parent = new QGraphicsItemGroup;
    scene.addItem(parent);
    auto group = QSharedPointer<ZMeasurementGroup>::create();
    auto editor = new ZGIStubEditor<ZMeasurementGroup>(group, parent);
    QVERIFY(editor->childItems().isEmpty());
    QVERIFY(!editor->handlesChildEvents());
    QCOMPARE(editor->measurement(), group);
    QCOMPARE(editor->measurementBase(), group.staticCast<ZMeasurement>());
    // Going through the QGraphicsItem base makes this a question about the object's run-time type:
    // an editor without handles offers no undo interface either.
    QVERIFY(!dynamic_cast<IZGIUndo *>(static_cast<QGraphicsItem *>(editor)));
    delete editor;
    QCOMPARE(app()->editorLog(), QStringList());
}

ZS_EDITOR_TEST_MAIN(tst_EditorCore)
#include "tst_editor_core.moc"
