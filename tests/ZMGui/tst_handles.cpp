/*
 * Checks how the square, circular and place handles take their size and fill from the settings,
 * choose cursors, report drags and disappear in single views. The settings tests build handles
 * through makeHandle(), write values into the test application's configuration and expect existing
 * handles to follow at once. That configuration is shared by all tests, so cleanup() brings it
 * back and removes the three handle keys before the next one runs. The interaction tests put
 * handles into a QGraphicsScene and watch the signals of each handle's proxy. The painting test
 * shows one scene in two views and an image and counts coloured pixels.
 */
#include "ZTestApplication.h"

#include <IGItemProxy.h>
#include <SettingStore.h>
#include <ZAbstractAppConfig.h>
#include <ZGItemHandleCircle.h>
#include <ZGItemHandlePlaceRect.h>
#include <ZGItemHandleRect.h>
#include <ZGItemHandleUtils.h>
#include <ZGItemPaint.h>
#include <ZMGuiSettings.h>

#include <IZClassHasMeasurement.h>
#include <ZMeasurement.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsSceneMouseEvent>
#include <QtWidgets/QGraphicsView>

#include <memory>

namespace {

// The two settings handles, seen through what the tests look at.
struct AnyHandle
{
    // Owns the handle. The other three members point into the same object, so none of them may be
    // used once this is reset.
    std::unique_ptr<QAbstractGraphicsShapeItem> item;
    // The same object seen through its other base, which gives access to proxy() and its signals.
    IGItem *interactive = nullptr;
    std::function<QRectF()> rect;
    std::function<void(QPointF)> setTranslatePos;
};

// Any kind other than "circle" and "place" gives the square handle. The result owns the item even
// when a parent is passed, so such a parent must outlive it; otherwise both would delete the
// handle.
AnyHandle makeHandle(const QString &kind, QGraphicsItem *parent = nullptr)
{
    AnyHandle h;
    if (kind == "circle") {
        auto *c = new ZGItemHandleCircle(parent, Qt::OpenHandCursor, Qt::ClosedHandCursor);
        h.item.reset(c);
        h.interactive = c;
        h.rect = [c] { return c->rect(); };
        h.setTranslatePos = [c](QPointF p) { c->setTranslatePos(p); };
    } else if (kind == "place") {
        auto *r = new ZGItemHandlePlaceRect(parent, Qt::OpenHandCursor, Qt::ClosedHandCursor);
        h.item.reset(r);
        h.interactive = r;
        h.rect = [r] { return r->rect(); };
        h.setTranslatePos = [r](QPointF p) { r->setTranslatePos(p); };
    } else {
        // The final true keeps the two cursors given here even if the parent has a measurement;
        // cursorChoice() covers both values.
        auto *r = new ZGItemHandleRect(parent, Qt::OpenHandCursor, Qt::ClosedHandCursor, true);
        h.item.reset(r);
        h.interactive = r;
        h.rect = [r] { return r->rect(); };
        h.setTranslatePos = [r](QPointF p) { r->setTranslatePos(p); };
    }
    return h;
}

// Gives null between removeConfig() and restoreConfig(), so callers that may run in that span have
// to check.
ZAbstractAppConfig *config()
{
    return ZTestApplication::instance()->config();
}

void clearHandleSettings()
{
    if (ZAbstractAppConfig *c = config()) {
        c->removeValue(ZMGuiSettings::handleSizeKey);
        c->removeValue(ZMGuiSettings::handleColorKey);
        c->removeValue(ZMGuiSettings::handleOpacityKey);
    }
}

// A parent item that holds a measurement, as editors do.
class Holder : public QGraphicsRectItem, public IZClassHasMeasurement
{
public:
    explicit Holder(QSharedPointer<ZMeasurement> m) : IZClassHasMeasurement(m) {}
};

// Counts the pixels of exactly this colour, ignoring alpha. The area is first cut to the image, so
// a square reaching over the edge is allowed, and the loops include right() and bottom() because
// QRect's are the last pixels inside.
int countColour(const QImage &image, const QRect &area, QRgb colour)
{
    int n = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += (image.pixel(x, y) & 0xffffff) == (colour & 0xffffff) ? 1 : 0;
    return n;
}

} // namespace

// Qt Test runs the private slots in order and calls a test once for each row of the slot with the
// same name plus _data. cleanup() runs after each row, also when a check failed and left the test
// early.
class tst_Handles : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void sizeFollowsSetting_data();
    void sizeFollowsSetting();
    void translatePos();
    void brushFollowsSettings_data();
    void brushFollowsSettings();
    void defaultsWithoutStoreOrConfig_data();
    void defaultsWithoutStoreOrConfig();
    void destroyedHandleStopsListening();

    void dragReportsWithoutMoving();
    void grabInputHelpers();
    void cursorChoice();

    void hiddenInViewWithProperty();
};

void tst_Handles::cleanup()
{
    // The configuration has to be back first: clearHandleSettings() does nothing without one, and
    // the old values would reach the next test.
    ZTestApplication::instance()->restoreConfig();
    clearHandleSettings();
}

void tst_Handles::sizeFollowsSetting_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QVariant>("size");
    QTest::addColumn<QRectF>("expected");

    for (const char *kind : {"rect", "circle", "place"}) {
        const QString k = QString::fromLatin1(kind);
        QTest::addRow("%s, default", kind) << k << QVariant() << QRectF(-5, -5, 11, 11);
        QTest::addRow("%s, 0", kind) << k << QVariant(0.0) << QRectF(0, 0, 1, 1);
        QTest::addRow("%s, 2.5", kind) << k << QVariant(2.5) << QRectF(-2.5, -2.5, 6, 6);
        QTest::addRow("%s, int 3", kind) << k << QVariant(3) << QRectF(-3, -3, 7, 7);
        QTest::addRow("%s, not a number", kind) << k << QVariant("big") << QRectF(-5, -5, 11, 11);
    }
}

void tst_Handles::sizeFollowsSetting()
{
    QFETCH(QString, kind);
    QFETCH(QVariant, size);
    QFETCH(QRectF, expected);

    AnyHandle h = makeHandle(kind);
    QCOMPARE(h.rect(), QRectF(-5, -5, 11, 11));
    // Attached after construction, so it counts only what the setting change below causes.
    QSignalSpy sized(h.interactive->proxy(), &IGItemProxy::sizeChanged);
    config()->setValue(ZMGuiSettings::handleSizeKey, size);
    QCOMPARE(h.rect(), expected);
    // The rows without a number leave the rectangle as it was and must stay silent; each of the
    // others announces its change exactly once.
    QCOMPARE(sized.count(), size.isValid() && size.toString() != "big" ? 1 : 0);

    // A handle made now takes the current value at once.
    AnyHandle later = makeHandle(kind);
    QCOMPARE(later.rect(), expected);
}

void tst_Handles::translatePos()
{
    AnyHandle h = makeHandle("rect");
    h.setTranslatePos(QPointF(10, 20));
    QCOMPARE(h.rect().center(), QPointF(10, 20));
    QCOMPARE(h.rect().size(), QSizeF(11, 11));
    // The translation shifts the rectangle inside the item's own coordinates; the item itself
    // stays at its position.
    QCOMPARE(h.item->pos(), QPointF(0, 0));
    config()->setValue(ZMGuiSettings::handleSizeKey, 2.0);
    // A resize is laid out around the translated point, not around the origin: 10 - 2 = 8, 20 - 2
    // = 18, and the side is 2 * 2 + 1 = 5.
    QCOMPARE(h.rect(), QRectF(8, 18, 5, 5));
}

// The opacity setting works as a percentage of transparency: alpha is 255 * (100 - value) / 100,
// with the value limited to 0 to 100. So 20 gives 204, 50 gives 127 (from 127.5), 150 counts as
// 100 and -20 as 0.
void tst_Handles::brushFollowsSettings_data()
{
    QTest::addColumn<QVariant>("colour");
    QTest::addColumn<QVariant>("opacity");
    QTest::addColumn<QColor>("expected");

    QTest::newRow("defaults") << QVariant() << QVariant() << QColor(255, 255, 255, 255);
    QTest::newRow("opacity 50") << QVariant() << QVariant(50) << QColor(255, 255, 255, 127);
    QTest::newRow("opacity 100") << QVariant() << QVariant(100) << QColor(255, 255, 255, 0);
    QTest::newRow("opacity above 100") << QVariant() << QVariant(150) << QColor(255, 255, 255, 0);
    QTest::newRow("opacity below 0") << QVariant() << QVariant(-20) << QColor(255, 255, 255, 255);
    QTest::newRow("red at 20") << QVariant(QColor(Qt::red)) << QVariant(20) << QColor(255, 0, 0, 204);
    QTest::newRow("colour name") << QVariant(QStringLiteral("#0000ff")) << QVariant() << QColor(0, 0, 255);
    QTest::newRow("not a colour keeps previous") << QVariant(QStringLiteral("no colour")) << QVariant()
                                                 << QColor(255, 255, 255, 255);
    // Qt::transparent is black with alpha 0. The alpha of the colour setting is replaced by the
    // one from the opacity setting, which leaves opaque black in the brush.
    QTest::newRow("transparent gets the alpha") << QVariant(QColor(Qt::transparent)) << QVariant()
                                                << QColor(0, 0, 0, 255);
}

void tst_Handles::brushFollowsSettings()
{
    QFETCH(QVariant, colour);
    QFETCH(QVariant, opacity);
    QFETCH(QColor, expected);

    AnyHandle h = makeHandle("rect");
    QCOMPARE(h.item->brush().color(), QColor(Qt::white));
    // The two settings arrive one after the other, so the second change must not lose what the
    // first one set.
    config()->setValue(ZMGuiSettings::handleColorKey, colour);
    config()->setValue(ZMGuiSettings::handleOpacityKey, opacity);
    QCOMPARE(h.item->brush().style(), Qt::SolidPattern);
    QCOMPARE(h.item->brush().color(), expected);
}

void tst_Handles::defaultsWithoutStoreOrConfig_data()
{
    QTest::addColumn<bool>("store");
    QTest::addColumn<bool>("config");
    QTest::newRow("no store") << false << true;
    QTest::newRow("no config") << true << false;
    QTest::newRow("neither") << false << false;
}

// Without the store (nothing declared) or the configuration, handles keep
// the declared look rather than shrinking to nothing.
void tst_Handles::defaultsWithoutStoreOrConfig()
{
    QFETCH(bool, store);
    // This local hides the config() helper, so the test goes through ZTestApplication directly.
    QFETCH(bool, config);
    // setSelf() hands back the store it replaces. Both branches therefore leave the real store in
    // saved, and the call at the end can put it back without asking which row ran.
    SettingStore *saved = store ? SettingStore::Self() : SettingStore::setSelf(nullptr);
    if (!config)
        ZTestApplication::instance()->removeConfig();

    for (const char *kind : {"rect", "circle", "place"}) {
        AnyHandle h = makeHandle(kind);
        QCOMPARE(h.rect(), QRectF(-5, -5, 11, 11));
        QCOMPARE(h.item->brush().color(), QColor(Qt::white));
    }
    SettingStore::setSelf(saved);
}

void tst_Handles::destroyedHandleStopsListening()
{
    for (const char *kind : {"rect", "circle", "place"}) {
        AnyHandle h = makeHandle(kind);
        // Deletes the handle while the configuration lives on. From here the remaining members of
        // h dangle and are left alone.
        h.item.reset();
        // Any of the three would reach the destroyed handle if it still listened.
        config()->setValue(ZMGuiSettings::handleSizeKey, 7.0);
        config()->setValue(ZMGuiSettings::handleColorKey, QColor(Qt::green));
        config()->setValue(ZMGuiSettings::handleOpacityKey, 30);
        // With the keys gone, the next kind starts from the defaults and its three setValue()
        // calls are real changes again.
        clearHandleSettings();
    }
    // Destroyed after the configuration went: nothing to unregister from.
    {
        // h is destroyed at the closing brace, after removeConfig(), so its destructor runs with
        // no configuration present.
        AnyHandle h = makeHandle("rect");
        ZTestApplication::instance()->removeConfig();
    }
    ZTestApplication::instance()->restoreConfig();
    // The restored configuration must not still know the handle that died while it was away.
    config()->setValue(ZMGuiSettings::handleSizeKey, 9.0);
}

void tst_Handles::dragReportsWithoutMoving()
{
    QGraphicsScene scene;
    auto *parent = new QGraphicsRectItem(0, 0, 100, 100);
    // Scale and position together map a parent point p to scene 10 + 2 * p, so parent and scene
    // coordinates differ and a missing conversion would show.
    parent->setTransform(QTransform::fromScale(2, 2));
    parent->setPos(10, 10);
    scene.addItem(parent);
    auto *handle = new ZGItemHandleRect(parent, Qt::OpenHandCursor, Qt::ClosedHandCursor, true);
    handle->setPos(5, 5); // scene (20, 20)
    QCOMPARE(handle->scenePos(), QPointF(20, 20));

    QSignalSpy moved(handle->proxy(), &IGItemProxy::posChanged);
    QSignalSpy grabbed(handle->proxy(), &IGItemProxy::mouseGrab);
    QSignalSpy ungrabbed(handle->proxy(), &IGItemProxy::mouseUngrab);

    auto send = [&](QEvent::Type type, QPointF scenePos, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
        QGraphicsSceneMouseEvent event(type);
        event.setScenePos(scenePos);
        event.setScreenPos(scenePos.toPoint());
        // As in Qt's own events, a move names no button as its cause; the held ones are given only
        // through setButtons().
        event.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::LeftButton);
        event.setButtons(buttons);
        event.setButtonDownScenePos(Qt::LeftButton, QPointF(20, 20));
        event.setModifiers(mods);
        // Sent to the scene and not to the handle, so that the scene itself picks the item under
        // the press and keeps track of the mouse grabber.
        QCoreApplication::sendEvent(&scene, &event);
    };
    send(QEvent::GraphicsSceneMousePress, QPointF(20, 20), Qt::LeftButton, Qt::NoModifier);
    QCOMPARE(scene.mouseGrabberItem(), handle);
    QCOMPARE(grabbed.count(), 1);
    send(QEvent::GraphicsSceneMouseMove, QPointF(30, 50), Qt::LeftButton, Qt::ControlModifier);
    send(QEvent::GraphicsSceneMouseMove, QPointF(50, 70), Qt::LeftButton, Qt::NoModifier);
    QCOMPARE(moved.count(), 2);
    // Scene points mapped into the coordinates of the scaled, moved parent.
    QCOMPARE(moved.at(0).at(0).toPointF(), QPointF(10, 20));
    // The second signal argument carries the keyboard modifiers of the move it reports.
    QCOMPARE(moved.at(0).at(1).value<Qt::KeyboardModifiers>(), Qt::KeyboardModifiers(Qt::ControlModifier));
    // (50 - 10) / 2 = 20 and (70 - 10) / 2 = 30. The value is a position in the parent, not a step
    // from the previous move.
    QCOMPARE(moved.at(1).at(0).toPointF(), QPointF(20, 30));
    QCOMPARE(handle->pos(), QPointF(5, 5)); // the owner moves it, not the drag
    // No button may remain in the buttons here: the scene ends the grab that a press started only
    // when the last one is released.
    send(QEvent::GraphicsSceneMouseRelease, QPointF(50, 70), Qt::NoButton, Qt::NoModifier);
    QCOMPARE(scene.mouseGrabberItem(), nullptr);
    QCOMPARE(ungrabbed.count(), 1);
    QCOMPARE(handle->pos(), QPointF(5, 5));
}

void tst_Handles::grabInputHelpers()
{
    QGraphicsScene scene;
    QGraphicsView view(&scene); // grabbing the keyboard needs an active scene
    view.show();
    auto *handle = new ZGItemHandlePlaceRect(nullptr, Qt::OpenHandCursor, Qt::ClosedHandCursor);
    scene.addItem(handle);
    // Hidden first, because an invisible item cannot hold the mouse grab; the helper has to show
    // it before grabbing.
    handle->setVisible(false);
    QSignalSpy grabbed(handle->proxy(), &IGItemProxy::mouseGrab);
    ZGItemHandleUtils::grabInputToItem(handle);
    QVERIFY(handle->isVisible());
    QCOMPARE(scene.mouseGrabberItem(), handle);
    QCOMPARE(grabbed.count(), 1);
    // The views show the pressed cursor for the duration of the grab.
    QCOMPARE(view.viewport()->cursor().shape(), Qt::ClosedHandCursor);
    ZGItemHandleUtils::ungrabInputFromItem(handle);
    QCOMPARE(scene.mouseGrabberItem(), nullptr);
    // Qt sets this attribute while a widget has a cursor of its own. Testing it proves that the
    // cursor was unset, which a comparison with the arrow shape would not.
    QVERIFY(!view.viewport()->testAttribute(Qt::WA_SetCursor));
    // Both helpers accept null; the test only needs them to return.
    ZGItemHandleUtils::grabInputToItem(nullptr);
    ZGItemHandleUtils::ungrabInputFromItem(nullptr);

    // A handle deleted during its grab (its editor went mid-drag) gives the
    // views their cursor back.
    ZGItemHandleUtils::grabInputToItem(handle);
    QCOMPARE(view.viewport()->cursor().shape(), Qt::ClosedHandCursor);
    // The item's destructor takes it out of the scene, so the scene does not delete it a second
    // time.
    delete handle;
    QCOMPARE(scene.mouseGrabberItem(), nullptr);
    QVERIFY(!view.viewport()->testAttribute(Qt::WA_SetCursor));
}

void tst_Handles::cursorChoice()
{
    const QCursor cross = ZGItemHandleRect::cursorCross();
    QCOMPARE(cross.shape(), Qt::BitmapCursor);
    QVERIFY(!cross.bitmap().isNull());

    auto measurement = QSharedPointer<ZMeasurement>::create();
    measurement->setPlaceCursor(Qt::PointingHandCursor);
    // Parents in this test are declared before their handles. Locals are destroyed in reverse
    // order, so each handle leaves its parent before the parent would delete its children.
    Holder holder(measurement);
    const Qt::CursorShape place = Qt::PointingHandCursor;

    // With false as the last argument, the place cursor of the parent's measurement replaces both
    // given cursors.
    ZGItemHandleRect fromMeasurement(&holder, Qt::SizeAllCursor, Qt::SizeAllCursor, false);
    QCOMPARE(fromMeasurement.cursorFSM()->hoveredCursor().shape(), place);
    QCOMPARE(fromMeasurement.cursorFSM()->pressedCursor().shape(), place);

    // Two different shapes, so that a mix-up of the hovered and the pressed cursor would be
    // noticed.
    ZGItemHandleRect kept(&holder, Qt::SizeAllCursor, Qt::SizeFDiagCursor, true);
    QCOMPARE(kept.cursorFSM()->hoveredCursor().shape(), Qt::SizeAllCursor);
    QCOMPARE(kept.cursorFSM()->pressedCursor().shape(), Qt::SizeFDiagCursor);

    QGraphicsRectItem plainParent;
    ZGItemHandleRect plain(&plainParent, Qt::SizeAllCursor, Qt::SizeAllCursor, false);
    QCOMPARE(plain.cursorFSM()->hoveredCursor().shape(), Qt::SizeAllCursor);

    // The parent has the interface but a null measurement, so the handle must fall back to the
    // given cursor as it does for a plain parent.
    Holder empty{QSharedPointer<ZMeasurement>()};
    ZGItemHandleRect noMeasurement(&empty, Qt::SizeAllCursor, Qt::SizeAllCursor, false);
    QCOMPARE(noMeasurement.cursorFSM()->hoveredCursor().shape(), Qt::SizeAllCursor);
}

// A view with "ZM_measurementHandlesHidden" shows no square or circular edit
// handle; other views, images and place handles are not affected.
void tst_Handles::hiddenInViewWithProperty()
{
    const QColor fill(255, 0, 0);
    config()->setValue(ZMGuiSettings::handleColorKey, fill);
    QGraphicsScene scene(0, 0, 200, 100);
    auto *rect = new ZGItemHandleRect(nullptr, Qt::OpenHandCursor, Qt::ClosedHandCursor, true);
    auto *circle = new ZGItemHandleCircle(nullptr, Qt::OpenHandCursor, Qt::ClosedHandCursor);
    auto *place = new ZGItemHandlePlaceRect(nullptr, Qt::OpenHandCursor, Qt::ClosedHandCursor);
    scene.addItem(rect);
    scene.addItem(circle);
    scene.addItem(place);
    // The handles lie 70 units apart, far more than the 13 pixel squares sampled around them, so
    // no count picks up a neighbour.
    rect->setPos(30, 50);
    circle->setPos(100, 50);
    place->setPos(170, 50);

    // Without frame and scroll bars, and as large as the scene rectangle, a view shows one scene
    // unit per pixel. The views are declared after the scene and so are destroyed before it.
    auto makeView = [&](bool hidden) {
        auto *view = new QGraphicsView(&scene);
        view->setFrameShape(QFrame::NoFrame);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->resize(200, 100);
        if (hidden)
            ZM::setMeasurementHandlesVisible(view, false);
        return std::unique_ptr<QGraphicsView>(view);
    };
    auto shown = makeView(false);
    auto hidden = makeView(true);
    QVERIFY(ZM::measurementHandlesVisible(shown.get()));
    QVERIFY(!ZM::measurementHandlesVisible(hidden.get()));
    // Pins the property's name as well, since code may set it on a view without going through the
    // ZM functions.
    QVERIFY(hidden->property("ZM_measurementHandlesHidden").toBool());

    auto pixelsAt = [&](const QImage &img, QGraphicsView *view, QPointF scenePos) {
        const QPoint c = view ? view->mapFromScene(scenePos) : scenePos.toPoint();
        // The square runs from 6 pixels before the centre to 6 after it, which covers the default
        // 11 pixel handle with one pixel to spare on each side. A null view means an image drawn
        // at scene coordinates.
        return countColour(img, QRect(c - QPoint(6, 6), QSize(13, 13)), fill.rgb());
    };
    const QImage inShown = shown->grab().toImage();
    const QImage inHidden = hidden->grab().toImage();
    QImage rendered(200, 100, QImage::Format_ARGB32);
    rendered.fill(Qt::white);
    {
        QPainter p(&rendered);
        // Rendering straight to an image involves no view, so there is no property to hide the
        // handles.
        scene.render(&p, QRectF(0, 0, 200, 100), QRectF(0, 0, 200, 100));
    }
    for (const QPointF pos : {QPointF(30, 50), QPointF(100, 50), QPointF(170, 50)}) {
        QVERIFY2(pixelsAt(inShown, shown.get(), pos) > 10, "shown view");
        QVERIFY2(pixelsAt(rendered, nullptr, pos) > 10, "image");
    }
    // Exactly zero is required in the hidden view, while elsewhere more than 10 pixels will do,
    // which leaves room for outlines and smoothed edges.
    QCOMPARE(pixelsAt(inHidden, hidden.get(), QPointF(30, 50)), 0);
    QCOMPARE(pixelsAt(inHidden, hidden.get(), QPointF(100, 50)), 0);
    QVERIFY(pixelsAt(inHidden, hidden.get(), QPointF(170, 50)) > 10);

    // A transparent colour setting leaves the edit handles unfilled.
    config()->setValue(ZMGuiSettings::handleColorKey, QColor(Qt::transparent));
    const QImage unfilled = shown->grab().toImage();
    const QPoint c = shown->mapFromScene(QPointF(30, 50));
    // Black is the colour to look for because the brush holds opaque black for a transparent
    // setting, as the brush test shows. Handles painted with that brush would fill these 3 by 3
    // pixels around the centre; the small square keeps clear of the outline.
    QCOMPARE(countColour(unfilled, QRect(c - QPoint(1, 1), QSize(3, 3)), qRgb(0, 0, 0)), 0);
}

ZS_TEST_MAIN(tst_Handles)
#include "tst_handles.moc"
