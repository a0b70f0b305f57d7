/*
 * Checks how IGItemProxy reports events on a graphics item: which signals come for a mouse button
 * or key, in which order, and how they relate to Qt's own handlers. Recorder turns a proxy's
 * signals into a list of names, while sendMouse or a hand-built key event drives one item in a
 * scene. The data tables pair an input with the full list expected. Other tests cover lifetime:
 * the proxy outlives its item until deferred deletes are delivered, so a listener can delete the
 * item in the middle of a signal.
 */
#include <IGItemProxy.h>
#include <IPH_QGraphicsPathItem.h>
#include <IPH_QGraphicsRectItem.h>

#include <QtCore/QPointer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsSceneMouseEvent>
#include <QtWidgets/QGraphicsTextItem>


namespace {

// Records the proxy's signals by name, in the order they arrive.
class Recorder : public QObject
{
public:
    // Passing this as context ends the connections with the recorder, so no lambda runs on a dead
    // object. Signals not connected here, such as keyPressed and posChanged, leave no trace in
    // order.
    explicit Recorder(IGItemProxy *proxy)
    {
        connect(proxy, &IGItemProxy::pressed, this, [this] { order << "pressed"; });
        connect(proxy, &IGItemProxy::itemClicked, this, [this] { order << "itemClicked"; });
        connect(proxy, &IGItemProxy::itemClickedLeft, this, [this] { order << "itemClickedLeft"; });
        connect(proxy, &IGItemProxy::itemClickedRight, this, [this] { order << "itemClickedRight"; });
        connect(proxy, &IGItemProxy::released, this, [this] { order << "released"; });
        connect(proxy, &IGItemProxy::itemReleasedLeft, this, [this] { order << "itemReleasedLeft"; });
        connect(proxy, &IGItemProxy::itemReleasedRight, this, [this] { order << "itemReleasedRight"; });
        connect(proxy, &IGItemProxy::doubleClicked, this, [this] { order << "doubleClicked"; });
        connect(proxy, &IGItemProxy::itemDoubleClicked, this, [this] { order << "itemDoubleClicked"; });
        connect(proxy, &IGItemProxy::escPressed, this, [this] { order << "escPressed"; });
        connect(proxy, &IGItemProxy::ctrlZPressed, this, [this] { order << "ctrlZPressed"; });
        connect(proxy, &IGItemProxy::hoverEnter, this, [this] { order << "hoverEnter"; });
        connect(proxy, &IGItemProxy::hoverLeave, this, [this] { order << "hoverLeave"; });
    }
    QStringList order;
};

// A path item that notes when its Qt base handlers run.
class NotingItem : public IPH_QGraphicsPathItem
{
public:
    // Not owned; null means nothing is noted. The list must outlive the last press sent to the
    // item.
    QStringList *log = nullptr;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override
    {
        IPH_QGraphicsPathItem::mousePressEvent(event);
        // The note follows the base call, so it lands after the signals emitted during that call.
        // Reading log needs a live item, so a listener must not delete a NotingItem during a
        // press.
        if (log)
            *log << "base-handled";
    }
};

// Scene.sendEvent hands the event straight to the item without a hit test, so fields the scene
// would normally fill in, such as pos, are set by hand.
void sendMouse(QGraphicsScene &scene, QGraphicsItem *item, QEvent::Type type, Qt::MouseButton button,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QGraphicsSceneMouseEvent event(type);
    event.setButton(button);
    // The button field names the cause of the event, buttons those still held: a left release has
    // LeftButton and NoButton.
    event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::MouseButtons(button));
    event.setModifiers(modifiers);
    event.setScenePos(QPointF(5, 5));
    event.setPos(QPointF(5, 5));
    scene.sendEvent(item, &event);
}

} // namespace

class tst_ItemsProxy : public QObject
{
    Q_OBJECT

private slots:
    void signalOrder();
    void mouseSignals_data();
    void mouseSignals();
    void keySignals_data();
    void keySignals();
    void proxyOutlivesItem();
    void listenerDeletesItem_data();
    void listenerDeletesItem();
};

void tst_ItemsProxy::signalOrder()
{
    const QMetaObject &mo = IGItemProxy::staticMetaObject;
    QCOMPARE(QByteArray(mo.className()), QByteArray("IGItemProxy"));
    // The meta-object lists signals in declaration order, so adding, moving or retyping one in
    // IGItemProxy breaks this list. The signatures are compared as normalized text.
    const QByteArrayList expected = {
        "posChanged(QPointF,Qt::KeyboardModifiers)",
        "sizeChanged()",
        "mouseGrab()",
        "mouseUngrab()",
        "hoverEnter()",
        "hoverLeave()",
        "itemClickedLeft()",
        "itemClickedRight()",
        "itemClicked()",
        "itemDoubleClicked()",
        "itemReleasedLeft()",
        "itemReleasedRight()",
        "escPressed()",
        "ctrlZPressed()",
        "pressed(Qt::MouseButton,Qt::KeyboardModifiers)",
        "filteredPress(Qt::MouseButton,Qt::KeyboardModifiers)",
        "doubleClicked(Qt::MouseButton,Qt::KeyboardModifiers)",
        "released(Qt::MouseButton,Qt::KeyboardModifiers)",
        "filteredRelease(Qt::MouseButton,Qt::KeyboardModifiers)",
        "keyPressed(Qt::Key,Qt::KeyboardModifier)",
    };
    // Subtracting methodOffset leaves out inherited methods, so twenty must remain. A new slot, or
    // a signal with default arguments, which moc lists more than once, would raise the count.
    QCOMPARE(mo.methodCount() - mo.methodOffset(), int(expected.size()));
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(mo.method(mo.methodOffset() + i).methodSignature(), expected.at(i));
        QCOMPARE(mo.method(mo.methodOffset() + i).methodType(), QMetaMethod::Signal);
    }
}

void tst_ItemsProxy::mouseSignals_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("button");
    QTest::addColumn<QStringList>("expected");

    const int press = QEvent::GraphicsSceneMousePress;
    const int release = QEvent::GraphicsSceneMouseRelease;
    const int dbl = QEvent::GraphicsSceneMouseDoubleClick;
    QTest::newRow("left press") << press << int(Qt::LeftButton)
                                << QStringList{"pressed", "itemClicked", "itemClickedLeft", "base-handled"};
    QTest::newRow("right press") << press << int(Qt::RightButton)
                                 << QStringList{"pressed", "itemClicked", "itemClickedRight", "base-handled"};
    QTest::newRow("middle press") << press << int(Qt::MiddleButton)
                                  << QStringList{"pressed", "itemClicked", "base-handled"};
    // NotingItem overrides the press handler only, so the lack of "base-handled" in release rows
    // says nothing about Qt's release handler.
    QTest::newRow("left release") << release << int(Qt::LeftButton)
                                  << QStringList{"released", "itemReleasedLeft"};
    QTest::newRow("right release") << release << int(Qt::RightButton)
                                   << QStringList{"released", "itemReleasedRight"};
    QTest::newRow("middle release") << release << int(Qt::MiddleButton) << QStringList{"released"};
    // Qt's double-click handling delivers the event once more as a press.
    QTest::newRow("double click") << dbl << int(Qt::LeftButton)
                                  << QStringList{"doubleClicked", "itemDoubleClicked", "pressed", "itemClicked",
                                                 "itemClickedLeft", "base-handled"};
}

void tst_ItemsProxy::mouseSignals()
{
    QFETCH(int, type);
    QFETCH(int, button);
    QFETCH(QStringList, expected);

    QGraphicsScene scene;
    auto item = new NotingItem;
    QPainterPath path;
    path.addRect(0, 0, 10, 10);
    item->setPath(path);
    scene.addItem(item);
    Recorder recorder(item->proxy());
    // Sharing one list puts the note in sequence with the signals: for a left press it must come
    // fourth, after itemClickedLeft.
    item->log = &recorder.order;

    QSignalSpy pressedSpy(item->proxy(), &IGItemProxy::pressed);
    sendMouse(scene, item, QEvent::Type(type), Qt::MouseButton(button), Qt::ShiftModifier);
    QCOMPARE(recorder.order, expected);
    // Release rows emit no pressed, and first() needs an entry. The double-click row does get
    // here, through the press that Qt passes on.
    if (!pressedSpy.isEmpty()) {
        QCOMPARE(pressedSpy.first().at(0).value<Qt::MouseButton>(), Qt::MouseButton(button));
        QCOMPARE(pressedSpy.first().at(1).value<Qt::KeyboardModifiers>(), Qt::KeyboardModifiers(Qt::ShiftModifier));
    }
}

void tst_ItemsProxy::keySignals_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("ctrl+z") << int(Qt::Key_Z) << int(Qt::ControlModifier) << QStringList{"ctrlZPressed"};
    // Ctrl may be held together with other modifiers and still count, while Z without Ctrl must
    // give nothing.
    QTest::newRow("ctrl+shift+z") << int(Qt::Key_Z) << int(Qt::ControlModifier | Qt::ShiftModifier)
                                  << QStringList{"ctrlZPressed"};
    QTest::newRow("z") << int(Qt::Key_Z) << int(Qt::NoModifier) << QStringList{};
    QTest::newRow("esc") << int(Qt::Key_Escape) << int(Qt::NoModifier) << QStringList{"escPressed"};
    QTest::newRow("shift+esc") << int(Qt::Key_Escape) << int(Qt::ShiftModifier) << QStringList{"escPressed"};
    QTest::newRow("a") << int(Qt::Key_A) << int(Qt::NoModifier) << QStringList{};
}

// A text item shows that Qt's own key handling still runs after the signals.
void tst_ItemsProxy::keySignals()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QStringList, expected);

    QGraphicsScene scene;
    auto item = new IGItemPressableHoverable<QGraphicsTextItem>;
    item->setTextInteractionFlags(Qt::TextEditorInteraction);
    scene.addItem(item);
    Recorder recorder(item->proxy());

    // The text item inserts the event's text, not its key code, so the A row needs a real string.
    const QString text = key == Qt::Key_A ? QStringLiteral("a") : QString();
    QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
    scene.sendEvent(item, &event);
    QCOMPARE(recorder.order, expected);
    if (key == Qt::Key_A)
        QCOMPARE(item->toPlainText(), QStringLiteral("a"));
}

void tst_ItemsProxy::proxyOutlivesItem()
{
    auto item = new IPH_QGraphicsRectItem;
    QVERIFY(item->acceptHoverEvents());
    QPointer<IGItemProxy> proxy = item->proxy();
    QSignalSpy spy(proxy.data(), &IGItemProxy::destroyed);
    delete item;
    // Deleting the item only queues the proxy's deletion. No event loop runs here, so the next
    // step delivers it by hand.
    QVERIFY(proxy);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!proxy);
    QCOMPARE(spy.size(), 1);
}

// A listener may delete the item from inside any of its signals; the item
// must then neither emit further signals nor run its Qt handler.
void tst_ItemsProxy::listenerDeletesItem_data()
{
    QTest::addColumn<QString>("signal");
    QTest::addColumn<int>("type");

    const int press = QEvent::GraphicsSceneMousePress;
    QTest::newRow("pressed") << "pressed" << press;
    QTest::newRow("itemClicked") << "itemClicked" << press;
    QTest::newRow("itemClickedLeft") << "itemClickedLeft" << press;
    QTest::newRow("released") << "released" << int(QEvent::GraphicsSceneMouseRelease);
    QTest::newRow("itemReleasedLeft") << "itemReleasedLeft" << int(QEvent::GraphicsSceneMouseRelease);
    // Deleting the item here must also prevent the press that Qt's double-click handler would pass
    // on.
    QTest::newRow("doubleClicked") << "doubleClicked" << int(QEvent::GraphicsSceneMouseDoubleClick);
    QTest::newRow("itemDoubleClicked") << "itemDoubleClicked" << int(QEvent::GraphicsSceneMouseDoubleClick);
}

void tst_ItemsProxy::listenerDeletesItem()
{
    QFETCH(QString, signal);
    QFETCH(int, type);

    QGraphicsScene scene;
    auto item = new IPH_QGraphicsRectItem;
    item->setRect(0, 0, 10, 10);
    // These flags give Qt's mouse handlers work to do on the item, such as selecting it, so a
    // handler run after the deletion would touch freed memory.
    item->setFlag(QGraphicsItem::ItemIsMovable);
    item->setFlag(QGraphicsItem::ItemIsSelectable);
    scene.addItem(item);
    IGItemProxy *proxy = item->proxy();
    Recorder recorder(proxy);

    QGraphicsItem *victim = item;
    // Captures victim by reference, so the test sees the null that proves the signal fired.
    // Clearing it also makes a second call harmless, since deleting null does nothing.
    auto kill = [&victim] {
        delete victim;
        victim = nullptr;
    };
    // With the proxy as context, the connection survives the deletion of the item, because the
    // proxy itself lives on until its deferred delete. Recorder connected earlier, so the name is
    // noted before kill runs.
    QMetaObject::Connection c;
    if (signal == "pressed")
        c = connect(proxy, &IGItemProxy::pressed, proxy, kill);
    else if (signal == "itemClicked")
        c = connect(proxy, &IGItemProxy::itemClicked, proxy, kill);
    else if (signal == "itemClickedLeft")
        c = connect(proxy, &IGItemProxy::itemClickedLeft, proxy, kill);
    else if (signal == "released")
        c = connect(proxy, &IGItemProxy::released, proxy, kill);
    else if (signal == "itemReleasedLeft")
        c = connect(proxy, &IGItemProxy::itemReleasedLeft, proxy, kill);
    else if (signal == "doubleClicked")
        c = connect(proxy, &IGItemProxy::doubleClicked, proxy, kill);
    else
        c = connect(proxy, &IGItemProxy::itemDoubleClicked, proxy, kill);

    // Under AddressSanitizer a handler that goes on with the deleted item fails here.
    sendMouse(scene, item, QEvent::Type(type), Qt::LeftButton);
    QVERIFY(!victim);
    // For itemClicked the list must end as pressed, itemClicked; a following itemClickedLeft would
    // mean the item went on emitting.
    QCOMPARE(recorder.order.constLast(), signal);
    QVERIFY(scene.items().isEmpty());
    // Destroys the proxy left over from the deleted item, so proxy must not be used after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QTEST_MAIN(tst_ItemsProxy)
#include "tst_items_proxy.moc"
