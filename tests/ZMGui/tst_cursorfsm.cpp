#include "ZTestApplication.h"

#include <IGItemProxy.h>
#include <IPH_QGraphicsRectItem.h>
#include <ZGItemHandleCircle.h>
#include <ZGItemCursorFSM.h>

#include <QtTest/QTest>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsSceneHoverEvent>
#include <QtWidgets/QGraphicsSceneMouseEvent>
#include <QtWidgets/QGraphicsView>

#include <memory>

namespace {

// What the item shows: no cursor, or the shape of the one set.
int shownCursor(const QGraphicsItem &item)
{
    // -1 cannot be mistaken for a shape: Qt::ArrowCursor is 0, so a set arrow and no cursor at all
    // stay distinct.
    return item.hasCursor() ? int(item.cursor().shape()) : -1;
}

int shownCursor(const QWidget *viewport)
{
    // QWidget::cursor() returns an inherited or default cursor when none is set, so the attribute
    // has to be asked first.
    return viewport->testAttribute(Qt::WA_SetCursor) ? int(viewport->cursor().shape()) : -1;
}

} // namespace

class tst_CursorFSM : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void transitions_data();
    void transitions();
    void cursorChangesApplyNextTime();
    void grabSetsViewCursors();
    void grabOutsideSceneIsIgnored();
    void itemDestroyedWhileGrabbing();
    void itemLeavesSceneWhileGrabbing_data();
    void itemLeavesSceneWhileGrabbing();
    void destroyedFsmIsDisconnected();
    void itemEventsReachFsm();
    void proxyMadeLater_data();
    void proxyMadeLater();
};

void tst_CursorFSM::cleanup()
{
    // The hover switch is static and shared by all instances. Qt Test calls cleanup() after every
    // data row, so a row that ends with it off, such as "0E", does not affect the next.
    ZGItemCursorFSM::setHoverActive(true);
}

void tst_CursorFSM::transitions_data()
{
    // E/L hover enter/leave, P/R left press/release, p/r right, m/M middle,
    // D double click, F/G filtered left press/release, 0/1 hover switch.
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("expected");
    const int none = -1, open = Qt::OpenHandCursor, closed = Qt::ClosedHandCursor;

    QTest::newRow("hover") << "E" << open;
    QTest::newRow("hover, leave") << "EL" << none;
    QTest::newRow("hover, press") << "EP" << closed;
    QTest::newRow("hover, press, release") << "EPR" << open;
    QTest::newRow("press outside") << "P" << closed;
    QTest::newRow("press, release outside") << "PR" << none;
    // The leave during the press changes no cursor yet but is remembered, so the release finds no
    // hover and unsets the cursor instead of going back to the open hand.
    QTest::newRow("press, leave, release") << "EPLR" << none;
    QTest::newRow("filtered press and release") << "EFG" << open;
    QTest::newRow("filtered press") << "F" << closed;
    QTest::newRow("right press") << "Ep" << open;
    // Without the left button being released the item stays pressed; other buttons neither start
    // nor end that state.
    QTest::newRow("right release keeps pressed") << "Pr" << closed;
    QTest::newRow("middle press and release") << "EmM" << open;
    QTest::newRow("double click") << "ED" << open;
    QTest::newRow("switch off: hover ignored") << "0E" << none;
    QTest::newRow("switch off: press still works") << "0EP" << closed;
    // The ignored enter never set the hover flag, so the release has no hovered cursor to return
    // to.
    QTest::newRow("switch off: release unsets") << "0EPR" << none;
    QTest::newRow("switch off mid-hover: leave ignored") << "E0L" << open;
    // The leave is ignored while the switch is off, so the item still counts as hovered: P shows
    // the closed hand and R goes back to the open one.
    QTest::newRow("switch off mid-hover: flag kept") << "E0LPR" << open;
    // The first leave is lost and not caught up when the switch comes back; the second one takes
    // effect.
    QTest::newRow("switch on again") << "E0L1L" << none;
}

void tst_CursorFSM::transitions()
{
    QFETCH(QString, script);
    QFETCH(int, expected);
    IPH_QGraphicsRectItem item(nullptr);
    // Declared after the item, so it is destroyed first, while the item still exists.
    ZGItemCursorFSM fsm(&item, &item, Qt::OpenHandCursor, Qt::ClosedHandCursor);
    IGItemProxy *proxy = item.proxy();
    for (QChar c : script) {
        switch (c.toLatin1()) {
        case 'E': emit proxy->hoverEnter(); break;
        case 'L': emit proxy->hoverLeave(); break;
        case 'P': emit proxy->pressed(Qt::LeftButton, Qt::NoModifier); break;
        // Released with Shift although pressed without it: the modifiers must not matter.
        case 'R': emit proxy->released(Qt::LeftButton, Qt::ShiftModifier); break;
        case 'p': emit proxy->pressed(Qt::RightButton, Qt::NoModifier); break;
        case 'r': emit proxy->released(Qt::RightButton, Qt::NoModifier); break;
        case 'm': emit proxy->pressed(Qt::MiddleButton, Qt::NoModifier); break;
        case 'M': emit proxy->released(Qt::MiddleButton, Qt::NoModifier); break;
        case 'D': emit proxy->doubleClicked(Qt::LeftButton, Qt::NoModifier); break;
        case 'F': emit proxy->filteredPress(Qt::LeftButton, Qt::NoModifier); break;
        case 'G': emit proxy->filteredRelease(Qt::LeftButton, Qt::NoModifier); break;
        case '0': ZGItemCursorFSM::setHoverActive(false); break;
        case '1': ZGItemCursorFSM::setHoverActive(true); break;
        }
    }
    // Compares the final state alone; the shorter rows, such as "E", "EP" and "EPR", cover the
    // steps in between.
    QCOMPARE(shownCursor(item), expected);
}

void tst_CursorFSM::cursorChangesApplyNextTime()
{
    IPH_QGraphicsRectItem item(nullptr);
    ZGItemCursorFSM fsm(&item, &item, Qt::OpenHandCursor, Qt::ClosedHandCursor);
    emit item.proxy()->hoverEnter();
    fsm.setHoveredCursor(Qt::CrossCursor);
    fsm.setPressedCursor(Qt::SizeAllCursor);
    QCOMPARE(fsm.hoveredCursor().shape(), Qt::CrossCursor);
    QCOMPARE(fsm.pressedCursor().shape(), Qt::SizeAllCursor);
    QCOMPARE(shownCursor(item), int(Qt::OpenHandCursor)); // not touched now
    emit item.proxy()->pressed(Qt::LeftButton, Qt::NoModifier);
    QCOMPARE(shownCursor(item), int(Qt::SizeAllCursor));
    emit item.proxy()->released(Qt::LeftButton, Qt::NoModifier);
    QCOMPARE(shownCursor(item), int(Qt::CrossCursor));
}

void tst_CursorFSM::grabSetsViewCursors()
{
    QGraphicsScene scene;
    // Two views on one scene, to show that the grab reaches all of them and not just the first.
    QGraphicsView first(&scene), second(&scene);
    // Owned by the scene after addItem(). The behaviour is declared last and so goes before the
    // scene deletes the item.
    auto *item = new IPH_QGraphicsRectItem(nullptr);
    scene.addItem(item);
    ZGItemCursorFSM fsm(item, item, Qt::OpenHandCursor, Qt::ClosedHandCursor);
    fsm.setPressedCursor(Qt::SizeAllCursor); // the views keep the first one

    emit item->proxy()->mouseGrab();
    QCOMPARE(shownCursor(first.viewport()), int(Qt::ClosedHandCursor));
    QCOMPARE(shownCursor(second.viewport()), int(Qt::ClosedHandCursor));
    // The grab sets cursors on the viewports and leaves the item's own cursor alone.
    QCOMPARE(shownCursor(*item), -1);
    emit item->proxy()->mouseUngrab();
    QCOMPARE(shownCursor(first.viewport()), -1);
    QCOMPARE(shownCursor(second.viewport()), -1);
}

void tst_CursorFSM::grabOutsideSceneIsIgnored()
{
    IPH_QGraphicsRectItem item(nullptr);
    ZGItemCursorFSM fsm(&item, &item, Qt::OpenHandCursor, Qt::ClosedHandCursor);
    // Without a scene there are no views to set a cursor on; both signals must pass without a
    // crash or a change to the item.
    emit item.proxy()->mouseGrab();
    emit item.proxy()->mouseUngrab();
    QCOMPARE(shownCursor(item), -1);
}

// The scene does not tell a dying grabber that it lost the grab.
void tst_CursorFSM::itemDestroyedWhileGrabbing()
{
    QGraphicsScene scene;
    QGraphicsView view(&scene);
    auto *item = new IPH_QGraphicsRectItem(nullptr);
    scene.addItem(item);
    // Held by pointer so that the test can end it before the item, in the middle of the grab.
    auto fsm = std::make_unique<ZGItemCursorFSM>(item, item, Qt::OpenHandCursor, Qt::ClosedHandCursor);
    emit item->proxy()->mouseGrab();
    QCOMPARE(shownCursor(view.viewport()), int(Qt::ClosedHandCursor));
    // No mouseUngrab is emitted here, so the viewport's cursor has to be restored by the teardown
    // of the behaviour and the item alone.
    fsm.reset();
    delete item;
    QCOMPARE(shownCursor(view.viewport()), -1);
}

void tst_CursorFSM::itemLeavesSceneWhileGrabbing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("handle removed") << "handle removed";
    QTest::newRow("parent removed") << "parent removed";
    QTest::newRow("parent removed and deleted") << "parent deleted";
}

// Qt clears an item's scene before it sends the item the end of its grab, as
// when a scene wrapper takes its editor out of the scene during a handle drag.
void tst_CursorFSM::itemLeavesSceneWhileGrabbing()
{
    QFETCH(QString, how);
    QGraphicsScene scene;
    QGraphicsView view(&scene);
    auto *parent = new QGraphicsRectItem(0, 0, 10, 10);
    scene.addItem(parent);
    auto *handle = new ZGItemHandleCircle(parent, Qt::OpenHandCursor, Qt::ClosedHandCursor);
    // A real grab, so that the scene itself sends the ungrab when the item leaves. It needs a
    // visible item that is in a scene.
    handle->grabMouse();
    QCOMPARE(scene.mouseGrabberItem(), handle);
    QCOMPARE(shownCursor(view.viewport()), int(Qt::ClosedHandCursor));

    if (how == "handle removed") {
        // removeItem() gives ownership back to the caller and detaches the handle from its parent,
        // so the two are deleted separately.
        scene.removeItem(handle);
        QCOMPARE(shownCursor(view.viewport()), -1);
        delete handle;
        delete parent;
    } else {
        // Takes the child handle out of the scene as well, although the handle holding the grab is
        // not named in the call.
        scene.removeItem(parent);
        QCOMPARE(shownCursor(view.viewport()), -1);
        // Deleting the parent deletes the handle with it. Otherwise the parent goes back into the
        // scene, which then owns both again, and its return must not bring the cursor back.
        if (how == "parent deleted")
            delete parent;
        else
            scene.addItem(parent);
    }
    QCOMPARE(shownCursor(view.viewport()), -1);
    // Runs pending deferred deletes while the scene and the view still exist, rather than in a
    // later test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_CursorFSM::destroyedFsmIsDisconnected()
{
    IPH_QGraphicsRectItem item(nullptr);
    auto fsm = std::make_unique<ZGItemCursorFSM>(&item, &item, Qt::OpenHandCursor, Qt::ClosedHandCursor);
    // Sets the open hand first, so that the checks below can tell an untouched cursor from one
    // that was unset or changed to the closed hand.
    emit item.proxy()->hoverEnter();
    fsm.reset(); // leaves the cursor as it was
    QCOMPARE(shownCursor(item), int(Qt::OpenHandCursor));
    emit item.proxy()->hoverLeave(); // must not reach the destroyed behaviour
    emit item.proxy()->pressed(Qt::LeftButton, Qt::NoModifier);
    QCOMPARE(shownCursor(item), int(Qt::OpenHandCursor));
}

// The item's own hover and press handlers drive the behaviour, the first
// event included.
void tst_CursorFSM::itemEventsReachFsm()
{
    QGraphicsScene scene;
    auto *item = new IPH_QGraphicsRectItem(nullptr);
    item->setRect(0, 0, 10, 10);
    scene.addItem(item);
    ZGItemCursorFSM fsm(item, item, Qt::OpenHandCursor, Qt::ClosedHandCursor);

    QGraphicsSceneHoverEvent enter(QEvent::GraphicsSceneHoverEnter);
    enter.setScenePos(QPointF(5, 5));
    scene.sendEvent(item, &enter);
    QCOMPARE(shownCursor(*item), int(Qt::OpenHandCursor));
    QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
    press.setButton(Qt::LeftButton);
    press.setButtons(Qt::LeftButton);
    press.setScenePos(QPointF(5, 5));
    scene.sendEvent(item, &press);
    QCOMPARE(shownCursor(*item), int(Qt::ClosedHandCursor));
    QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
    release.setButton(Qt::LeftButton);
    release.setScenePos(QPointF(5, 5));
    scene.sendEvent(item, &release);
    QCOMPARE(shownCursor(*item), int(Qt::OpenHandCursor));
    QGraphicsSceneHoverEvent leave(QEvent::GraphicsSceneHoverLeave);
    leave.setScenePos(QPointF(20, 20));
    scene.sendEvent(item, &leave);
    QCOMPARE(shownCursor(*item), -1);
}

void tst_CursorFSM::proxyMadeLater_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("behaviour gone first") << "behaviour gone";
    QTest::newRow("item gone first") << "item gone";
    QTest::newRow("two behaviours") << "two";
    QTest::newRow("proxy asked for first") << "proxy first";
}

// An item's proxy is made when it is first asked for; the behaviours built
// before it hear its signals as if they had connected at once, and one that
// is gone by then hears nothing.
void tst_CursorFSM::proxyMadeLater()
{
    QFETCH(QString, how);
    auto item = std::make_unique<IPH_QGraphicsRectItem>(nullptr);
    if (how == "proxy first")
        QVERIFY(item->proxy());
    auto fsm = std::make_unique<ZGItemCursorFSM>(item.get(), item.get(), Qt::OpenHandCursor, Qt::ClosedHandCursor);
    if (how == "behaviour gone") {
        fsm.reset();
        emit item->proxy()->hoverEnter();
        QCOMPARE(shownCursor(*item), -1);
    } else if (how == "item gone") {
        item.reset();
        fsm.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } else if (how == "two") {
        // Both connect, in the order they were built: the second sets last.
        ZGItemCursorFSM second(item.get(), item.get(), Qt::CrossCursor, Qt::SizeAllCursor);
        emit item->proxy()->hoverEnter();
        QCOMPARE(shownCursor(*item), int(Qt::CrossCursor));
        fsm.reset();
        emit item->proxy()->pressed(Qt::LeftButton, Qt::NoModifier);
        QCOMPARE(shownCursor(*item), int(Qt::SizeAllCursor));
    } else {
        emit item->proxy()->hoverEnter();
        QCOMPARE(shownCursor(*item), int(Qt::OpenHandCursor));
    }
}

// The macro creates the application before the test object, as widgets and cursors need a
// QApplication.
ZS_TEST_MAIN(tst_CursorFSM)
#include "tst_cursorfsm.moc"
