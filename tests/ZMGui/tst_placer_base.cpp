/*
 * Exercises the common placer base through a minimal subclass: which presses start a placement,
 * which gestures cancel it, how completing leads to finishing, and what happens when the scene
 * changes or goes away. A left press makes the probe create a watched handle and give it the input
 * grab; later input goes to that handle, and the placer reports the outcome by signals. The tests
 * read these from a QSignalSpy or from a PlacerHost's log, sending events directly or through a
 * SceneDriver. Where order matters, automatic settling is off, so reports made inside an event can
 * be told from queued ones.
 */
#include "PlacerHost.h"
#include "SceneDriver.h"
#include "ZTestApplication.h"

#include <IGItemProxy.h>
#include <ZGIPlaceHandleRect.h>
#include <ZGIPlacer.h>
#include <ZGItemHandleUtils.h>

#include <ZMeasurementPoint.h>

#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtGui/QKeyEvent>
#include <QtStateMachine/QFinalState>
#include <QtStateMachine/QState>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QGraphicsRectItem>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsSceneContextMenuEvent>
#include <QtWidgets/QGraphicsSceneMouseEvent>

#include <memory>

namespace {

// The smallest concrete placer: startPlace notes the point and gives one
// watched handle the grab, as every real placer does.
class ProbePlacer : public ZGIPlacer<ZMeasurementPoint>
{
public:
    // With states, the machine waits until its own placeComplete signal takes it to the final
    // state, which stops it. Without them no initial state is set, so there is nothing to run. The
    // states have the placer as parent and are deleted with it.
    explicit ProbePlacer(QSharedPointer<ZMeasurementPoint> m, bool withStates = false)
        : ZGIPlacer<ZMeasurementPoint>(std::move(m))
    {
        // A QGraphicsItemGroup handles its children's events itself by default. With that off, the
        // handle receives its own events.
        setHandlesChildEvents(false);
        if (withStates) {
            auto *waiting = new QState(this);
            auto *done = new QFinalState(this);
            waiting->addTransition(this, &ZGIPlacerBase::placeComplete, done);
            setInitialState(waiting);
        }
    }

    // A handle watched at once, before the placer is in any scene.
    ZGIPlaceHandleRect *addWatchedHandle()
    {
        ZGIPlaceHandleRect *h = createPlaceHandle();
        watchCancelEvents(h);
        return h;
    }

    void complete() { Q_EMIT placeComplete(); }

    // Start points in the placer's coordinates, one per startPlace call, so the size also tells
    // how often a placement was started.
    QList<QPointF> starts;
    // Null until startPlace runs, which lets a test check that its press got through. The handle
    // is a child item of the placer and is deleted with it.
    ZGIPlaceHandleRect *handle = nullptr;

protected:
    void startPlace(const QPointF &point) override
    {
        starts << point;
        handle = addWatchedHandle();
        handle->placeDefault(point);
        // The grab comes last, when the handle is already watched and stands at the point, so the
        // first grabbed event finds it ready.
        ZGItemHandleUtils::grabInputToItem(handle);
    }
};

// Notes what reaches it.
class SpyItem : public QGraphicsRectItem
{
public:
    using QGraphicsRectItem::QGraphicsRectItem;
    QList<QEvent::Type> seen;

protected:
    // The type is noted before the base class sees the event, so events the item goes on to ignore
    // are listed too.
    bool sceneEvent(QEvent *event) override
    {
        seen << event->type();
        return QGraphicsRectItem::sceneEvent(event);
    }
};

QSharedPointer<ZMeasurementPoint> newPoint()
{
    return QSharedPointer<ZMeasurementPoint>::create();
}

} // namespace

class tst_PlacerBase : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void identity();
    void startRouting();
    void cancelGestures_data();
    void cancelGestures();
    void contextMenusSwallowed();
    void completionIsQueued();
    void deleteInFinishedSlot();
    void watchAcrossScenes_data();
    void watchAcrossScenes();
    void sceneClosedMidPlacement();
    void twoCancelGestures();
    void stateMachineStartsOnlyWithStates();
};

// QtTest calls this before each test function and data row. It forgets the rule when a test
// function ends, so it is set anew here; the pattern matches a warning of any text.
void tst_PlacerBase::init()
{
    // Among others: no state machine warning at every placement.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void tst_PlacerBase::identity()
{
    auto m = newPoint();
    // Set before the placer is built, since the placer and the hovered and pressed cursors of its
    // handle are expected to take over the measurement's cursor.
    m->setPlaceCursor(QCursor(Qt::PointingHandCursor));
    ProbePlacer placer(m);
    QCOMPARE(placer.zValue(), std::numeric_limits<double>::max());
    QCOMPARE(placer.measurement(), m);
    QCOMPARE(placer.measurementBase(), qSharedPointerCast<ZMeasurement>(m));
    QCOMPARE(placer.placeHandleCursor().shape(), Qt::PointingHandCursor);
    ZGIPlaceHandleRect *h = placer.addWatchedHandle();
    QCOMPARE(h->parentItem(), &placer);
    QCOMPARE(h->cursorFSM()->hoveredCursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(h->cursorFSM()->pressedCursor().shape(), Qt::PointingHandCursor);

    // Neither the probe nor a class template can bring a meta-object of its own without Q_OBJECT,
    // so metaObject() answers with that of the nearest base that has one.
    const QMetaObject *mo = placer.metaObject();
    QCOMPARE(mo->className(), "ZGIPlacerBase");
    QStringList methods;
    // Starting at methodOffset() leaves out what QStateMachine and QObject declare. The comparison
    // below depends on order: moc lists signals before slots, so adding, renaming or moving one of
    // them fails the test.
    for (int i = mo->methodOffset(); i < mo->methodCount(); ++i)
        methods << QString::fromLatin1(mo->method(i).methodSignature());
    QCOMPARE(methods, (QStringList{"placeFinished()", "placeComplete()", "placeCancelled()", "cancel()",
                                   "finish()"}));
    // QGraphicsItemGroup is no QObject, so it is found by qt_metacast(), not by inherits().
    // QStateMachine lies on the QObject side, where inherits() finds it.
    QVERIFY(placer.qt_metacast("QGraphicsItemGroup"));
    QVERIFY(placer.inherits("QStateMachine"));
}

// Sends presses straight to the placer, past the scene's search for the item under the pointer, to
// check which button starts it and how the start point is mapped.
void tst_PlacerBase::startRouting()
{
    QGraphicsScene scene;
    auto *placer = new ProbePlacer(newPoint());
    scene.addItem(placer);
    placer->setPos(100, 50);

    // The event's item position stays at its default of 0,0. The expected start can therefore come
    // only from the scene position.
    auto pressAt = [&](Qt::MouseButton button, QPointF scenePos) {
        QGraphicsSceneMouseEvent e(QEvent::GraphicsSceneMousePress);
        e.setButton(button);
        e.setButtons(button);
        e.setScenePos(scenePos);
        scene.sendEvent(placer, &e);
    };
    pressAt(Qt::MiddleButton, QPointF(130, 70));
    pressAt(Qt::RightButton, QPointF(130, 70));
    QVERIFY(placer->starts.isEmpty());
    pressAt(Qt::LeftButton, QPointF(130, 70));
    // With the placer at 100,50 the scene point 130,70 becomes 30,20 in its own coordinates.
    QCOMPARE(placer->starts, QList<QPointF>{QPointF(30, 20)});
    // Only the first left press starts: later ones reach the placer item
    // over the area its handles left behind.
    pressAt(Qt::LeftButton, QPointF(10, 10));
    QCOMPARE(placer->starts.size(), 1);
    delete placer;
}

// Column cancels is the number of cancel reports expected; handleSeesIt tells whether the handle's
// proxy still reports a mouse release, and is compared in the rows that end with one.
void tst_PlacerBase::cancelGestures_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<int>("cancels");
    QTest::addColumn<bool>("handleSeesIt");

    // Escape cancels on its release, not on its press, as this row and the next show together.
    QTest::newRow("escape released") << "esc-release" << 1 << false;
    QTest::newRow("escape pressed only") << "esc-press" << 0 << true;
    QTest::newRow("other key released") << "a-release" << 0 << true;
    QTest::newRow("right released") << "right-release" << 1 << false;
    // The left button from the opening press is still down here, so letting go of the right one
    // counts as part of the drag and does not cancel.
    QTest::newRow("right released, left held") << "right-release-left-held" << 0 << true;
    QTest::newRow("left released") << "left-release" << 0 << true;
    QTest::newRow("right pressed") << "right-press" << 0 << true;
}

// Starts a placement with a left press, plays one gesture and compares what was reported before
// and after the queued work has run.
void tst_PlacerBase::cancelGestures()
{
    QFETCH(QString, gesture);
    QFETCH(int, cancels);
    QFETCH(bool, handleSeesIt);

    QGraphicsScene scene;
    PlacerHost host(&scene);
    SceneDriver driver(&scene, &host);
    auto *placer = new ProbePlacer(newPoint());
    host.host(placer);
    // Work queued by a gesture waits for settle() at the end, so the handle and its proxy can
    // still be examined after a cancel.
    driver.setAutoSettle(false);
    driver.press(QPointF(10, 10));
    QVERIFY(placer->handle);
    QCOMPARE(scene.mouseGrabberItem(), placer->handle);
    QSignalSpy released(placer->handle->proxy(), &IGItemProxy::released);
    QSignalSpy keyPressed(placer->handle->proxy(), &IGItemProxy::escPressed);

    if (gesture == "esc-release") {
        driver.keyRelease(Qt::Key_Escape);
    } else if (gesture == "esc-press") {
        driver.keyPress(Qt::Key_Escape);
    } else if (gesture == "a-release") {
        driver.keyRelease(Qt::Key_A);
    } else if (gesture == "right-release") {
        driver.release(QPointF(10, 10)); // the left button up first
        // The left button's release has reached the proxy by now. Without clearing it, the spy
        // would not be empty and the check that the right release is withheld would fail.
        released.clear();
        driver.press(QPointF(20, 20), Qt::RightButton);
        driver.release(QPointF(20, 20), Qt::RightButton);
    } else if (gesture == "right-release-left-held") {
        driver.press(QPointF(20, 20), Qt::RightButton);
        driver.release(QPointF(20, 20), Qt::RightButton);
    } else if (gesture == "left-release") {
        driver.release(QPointF(10, 10));
    } else if (gesture == "right-press") {
        driver.release(QPointF(10, 10));
        released.clear();
        driver.press(QPointF(20, 20), Qt::RightButton);
    }

    // Counted before settling: a cancel is reported within the event itself, while the host drops
    // the placer later.
    QCOMPARE(host.count("cancelled"), cancels);
    // The key rows say "release" too but have no mouse release to look for. That leaves
    // right-release, which the handle must not see, and right-release-left-held and left-release,
    // which it must.
    if (gesture.contains("release") && !gesture.startsWith("esc") && !gesture.startsWith("a-"))
        QCOMPARE(released.size() > 0, handleSeesIt);
    if (gesture == "esc-press")
        QCOMPARE(keyPressed.size(), 1);
    driver.settle();
    // The host has let go of the placer exactly in the rows that cancelled; in the others the
    // placement is still open.
    QCOMPARE(host.placer() == nullptr, cancels > 0);
}

// Puts an item under the placer and asks for a context menu where both lie. A scene offers the
// event to the items at that point from the top down until one accepts it, so the spy would note
// it if the placer or its handle let it pass.
void tst_PlacerBase::contextMenusSwallowed()
{
    QGraphicsScene scene;
    auto *spy = new SpyItem(QRectF(-50, -50, 100, 100));
    scene.addItem(spy);
    auto *placer = new ProbePlacer(newPoint());
    scene.addItem(placer);
    QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
    press.setButton(Qt::LeftButton);
    press.setButtons(Qt::LeftButton);
    press.setScenePos(QPointF(0, 0));
    scene.sendEvent(placer, &press);
    QVERIFY(placer->handle);

    QGraphicsSceneContextMenuEvent menu(QEvent::GraphicsSceneContextMenu);
    menu.setScenePos(QPointF(0, 0));
    menu.setScreenPos(QPoint(0, 0));
    QCoreApplication::sendEvent(&scene, &menu);
    QVERIFY(menu.isAccepted());
    QVERIFY(!spy->seen.contains(QEvent::GraphicsSceneContextMenu));

    // The widget kind of menu event has a type of its own, QEvent::ContextMenu, and sendEvent()
    // gives false for it.
    QContextMenuEvent widgetMenu(QContextMenuEvent::Mouse, QPoint(0, 0), QPoint(0, 0));
    QVERIFY(!scene.sendEvent(placer->handle, &widgetMenu));
    delete placer;
}

// Completing and finishing are two reports: placeComplete goes out at once, placeFinished follows
// when the event loop runs. The spies show 1 and 0 before processEvents(), then 1 and 1.
void tst_PlacerBase::completionIsQueued()
{
    ProbePlacer placer(newPoint());
    QSignalSpy complete(&placer, &ZGIPlacerBase::placeComplete);
    QSignalSpy finished(&placer, &ZGIPlacerBase::placeFinished);
    placer.complete();
    QCOMPARE(complete.size(), 1);
    QCOMPARE(finished.size(), 0);
    QCoreApplication::processEvents();
    QCOMPARE(finished.size(), 1);

    // A direct finish() reports at once.
    placer.finish();
    QCOMPARE(finished.size(), 2);
}

void tst_PlacerBase::deleteInFinishedSlot()
{
    // A host that deletes the placer right in its slot: safe for the queued
    // finish, since no placer code runs after it.
    QGraphicsScene scene;
    // Becomes null when the placer is destroyed, which is how the test notices the deletion.
    QPointer<ProbePlacer> placer = new ProbePlacer(newPoint());
    scene.addItem(placer);
    // QGraphicsItem has a virtual destructor, so deleting through it destroys the whole object,
    // including the QObject part that clears the QPointer.
    connect(placer, &ZGIPlacerBase::placeFinished, this, [&] { delete static_cast<QGraphicsItem *>(placer.data()); });
    placer->complete();
    // The finish is queued, so the event loop has to run before the slot is called; QTRY_VERIFY
    // keeps it running while it waits.
    QTRY_VERIFY(!placer);
}

// The order of watching a handle and adding the placer must not matter, and a watch must outlast a
// move. The last row does both: watched in no scene, added to the first, then taken to the second.
void tst_PlacerBase::watchAcrossScenes_data()
{
    QTest::addColumn<bool>("watchBeforeAdding");
    QTest::addColumn<bool>("moveToSecondScene");
    QTest::newRow("watched after adding") << false << false;
    QTest::newRow("watched before adding") << true << false;
    QTest::newRow("moved to another scene") << true << true;
}

void tst_PlacerBase::watchAcrossScenes()
{
    QFETCH(bool, watchBeforeAdding);
    QFETCH(bool, moveToSecondScene);

    QGraphicsScene first;
    QGraphicsScene second;
    auto *placer = new ProbePlacer(newPoint());
    QSignalSpy cancelled(placer, &ZGIPlacerBase::placeCancelled);
    ZGIPlaceHandleRect *h = nullptr;
    if (watchBeforeAdding)
        h = placer->addWatchedHandle();
    first.addItem(placer);
    if (!watchBeforeAdding)
        h = placer->addWatchedHandle();
    QGraphicsScene *scene = &first;
    if (moveToSecondScene) {
        // Adding an item that belongs to another scene removes it there first, and its child items
        // come along, the handle among them.
        second.addItem(placer);
        scene = &second;
    }
    QCOMPARE(h->scene(), scene);
    // Grabbed only now, because a grab belongs to one scene and the key event below goes to the
    // scene the handle ended up in.
    ZGItemHandleUtils::grabInputToItem(h);

    QKeyEvent esc(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(scene, &esc);
    // Exactly one report: none would mean the watch was lost on the way, two that it was set
    // twice.
    QCOMPARE(cancelled.size(), 1);
    delete placer;
}

void tst_PlacerBase::sceneClosedMidPlacement()
{
    auto m = newPoint();
    auto scene = std::make_unique<QGraphicsScene>();
    PlacerHost host(scene.get());
    SceneDriver driver(scene.get(), &host);
    host.host(new ProbePlacer(m));
    driver.press(QPointF(5, 5));
    QVERIFY(host.placer());
    // A scene deletes the items still in it, so the placer goes in the middle of its placement
    // while host and driver live on.
    scene.reset();
    QVERIFY(!host.placer());
    // The placer let go of the measurement, which it never owned alone.
    QWeakPointer<ZMeasurementPoint> weak = m;
    // This was the last strong reference left; had the placer or the host kept one, the weak
    // pointer would still be valid.
    m.reset();
    QVERIFY(weak.isNull());
}

void tst_PlacerBase::twoCancelGestures()
{
    QGraphicsScene scene;
    PlacerHost host(&scene);
    SceneDriver driver(&scene, &host);
    host.host(new ProbePlacer(newPoint()));
    // The placer has to outlive its first cancel, or the right click would find nothing to report
    // it.
    driver.setAutoSettle(false);
    driver.press(QPointF(5, 5));
    driver.release(QPointF(5, 5));
    driver.keyRelease(Qt::Key_Escape);
    driver.press(QPointF(6, 6), Qt::RightButton);
    driver.release(QPointF(6, 6), Qt::RightButton);
    // Both gestures report, the host ends the placement once.
    QCOMPARE(host.log(), (QStringList{"cancelled!", "cancelled!"}));
    SceneDriver::settle();
    QVERIFY(!host.placer());
}

// A press starts the state machine of a placer that has an initial state and leaves the other one
// stopped, since QStateMachine warns when started without one and init() fails on warnings.
// Settling stays automatic, as a machine's start takes effect in the event loop.
void tst_PlacerBase::stateMachineStartsOnlyWithStates()
{
    QGraphicsScene scene;
    PlacerHost host(&scene);
    SceneDriver driver(&scene, &host);
    auto *stateless = new ProbePlacer(newPoint());
    host.host(stateless);
    driver.press(QPointF(1, 1));
    QVERIFY(!stateless->isRunning());
    driver.release(QPointF(1, 1));

    PlacerHost host2(&scene);
    SceneDriver driver2(&scene, &host2);
    auto *withStates = new ProbePlacer(newPoint(), true);
    host2.host(withStates);
    driver2.press(QPointF(2, 2));
    QVERIFY(withStates->isRunning());
    withStates->complete();
    // The machine reaches its final state and stops during the emission, before the queued finish
    // has run.
    QVERIFY(!withStates->isRunning());
    SceneDriver::settle();
    QCOMPARE(host2.log(), (QStringList{"complete", "finished"}));
}

// The class with Q_OBJECT stands in a source file, so its moc output has to be included after it.
ZS_TEST_MAIN(tst_PlacerBase)
#include "tst_placer_base.moc"
