#include "ZGItemCursorFSM.h"

#include "IGItem.h"
#include "IGItemProxy.h"

#include <ZConnection.h>

#include <QtCore/QPointer>
#include <QtWidgets/QGraphicsItem>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsView>

namespace {
bool s_hoverActive = true;
}

class ZGItemCursorFSMPrivate
{
public:
    ZGItemCursorFSMPrivate(QGraphicsItem *item, const QCursor &hovered, const QCursor &pressed)
        : item(item), hoveredCursor(hovered), pressedCursor(pressed), grabCursor(pressed)
    {
    }

    void press(Qt::MouseButton button)
    {
        if (button == Qt::LeftButton && item)
            item->setCursor(pressedCursor);
    }

    void release(Qt::MouseButton button)
    {
        if (button != Qt::LeftButton || !item)
            return;
        // The pressed cursor is cleared first, so an item that is no longer hovered ends with no
        // cursor of its own; a hovered one returns to the hovered cursor.
        item->unsetCursor();
        if (hovered)
            item->setCursor(hoveredCursor);
    }

    void hoverEnter()
    {
        if (!s_hoverActive || !item)
            return;
        item->setCursor(hoveredCursor);
        hovered = true;
    }

    void hoverLeave()
    {
        if (!s_hoverActive || !item)
            return;
        item->unsetCursor();
        hovered = false;
    }

    void setViewCursors(bool set)
    {
        QGraphicsScene *scene = item ? item->scene() : nullptr;
        // Qt takes an item out of its scene before it tells the item that the
        // grab ended (an editor removed during a handle drag): the views of
        // the scene the grab began in get their cursors back all the same.
        if (!scene && !set && grabbing)
            scene = grabScene.data();
        if (!scene)
            return;
        // Recorded only once a scene was found, so a grab that starts without a scene leaves
        // nothing to close later.
        grabbing = set;
        grabScene = set ? scene : nullptr;
        const auto views = scene->views();
        for (QGraphicsView *view : views) {
            // QGraphicsView shows its content in the viewport widget, so the cursor has to be set
            // there rather than on the view.
            if (QWidget *viewport = view->viewport()) {
                if (set)
                    viewport->setCursor(grabCursor);
                else
                    viewport->unsetCursor();
            }
        }
    }

    QGraphicsItem *item;
    QCursor hoveredCursor;
    QCursor pressedCursor;
    const QCursor grabCursor; // the views keep the cursor given at construction
    bool hovered = false;
    bool grabbing = false; // the views show the grab cursor
    QPointer<QGraphicsScene> grabScene; // whose views show it
    IGItem *waitingFor = nullptr; // the item whose proxy is yet to be made
    ZConnection<QMetaObject::Connection> connections[9];
};

ZGItemCursorFSM::ZGItemCursorFSM(IGItem *interactive, QGraphicsItem *item, const QCursor &hovered,
                                 const QCursor &pressed)
    : d_ptr(new ZGItemCursorFSMPrivate(item, hovered, pressed))
{
    Q_D(ZGItemCursorFSM);
    if (!interactive)
        return;
    // Nobody can emit on a proxy before asking the item for it: until then
    // the connections wait, and the item makes them with its proxy. A second
    // behaviour on the same item has the proxy made, so that each connects
    // in the order it was built.
    if (!interactive->m_proxy && !interactive->m_pendingCursor) {
        interactive->m_pendingCursor = this;
        d->waitingFor = interactive;
        return;
    }
    connectTo(interactive->proxy());
}

void ZGItemCursorFSM::connectTo(IGItemProxy *proxy)
{
    Q_D(ZGItemCursorFSM);
    d->waitingFor = nullptr;
    const auto direct = Qt::DirectConnection;
    auto press = [d](Qt::MouseButton b, Qt::KeyboardModifiers) { d->press(b); };
    auto release = [d](Qt::MouseButton b, Qt::KeyboardModifiers) { d->release(b); };
    d->connections[0] = QObject::connect(proxy, &IGItemProxy::pressed, proxy, press, direct);
    d->connections[1] = QObject::connect(proxy, &IGItemProxy::released, proxy, release, direct);
    d->connections[2] = QObject::connect(proxy, &IGItemProxy::filteredPress, proxy, press, direct);
    d->connections[3] = QObject::connect(proxy, &IGItemProxy::filteredRelease, proxy, release, direct);
    d->connections[4] = QObject::connect(proxy, &IGItemProxy::doubleClicked, proxy,
                                         [](Qt::MouseButton, Qt::KeyboardModifiers) {}, direct);
    d->connections[5] = QObject::connect(proxy, &IGItemProxy::hoverEnter, proxy, [d] { d->hoverEnter(); }, direct);
    d->connections[6] = QObject::connect(proxy, &IGItemProxy::hoverLeave, proxy, [d] { d->hoverLeave(); }, direct);
    d->connections[7] = QObject::connect(proxy, &IGItemProxy::mouseGrab, proxy, [d] { d->setViewCursors(true); }, direct);
    d->connections[8] = QObject::connect(proxy, &IGItemProxy::mouseUngrab, proxy, [d] { d->setViewCursors(false); }, direct);
}

void ZGItemCursorFSM::forgetItem()
{
    Q_D(ZGItemCursorFSM);
    d->waitingFor = nullptr;
}

ZGItemCursorFSM::~ZGItemCursorFSM()
{
    Q_D(ZGItemCursorFSM);
    if (d->waitingFor && d->waitingFor->m_pendingCursor == this)
        d->waitingFor->m_pendingCursor = nullptr;
    // An item that goes while it grabs the mouse gets no ungrab: give the
    // views their cursors back here.
    if (d->grabbing)
        d->setViewCursors(false);
}

// Takes effect at the next hover enter, or at the next left release while hovered; a cursor
// already showing stays.
void ZGItemCursorFSM::setHoveredCursor(QCursor cursor)
{
    Q_D(ZGItemCursorFSM);
    d->hoveredCursor = cursor;
}

QCursor ZGItemCursorFSM::hoveredCursor() const
{
    Q_D(const ZGItemCursorFSM);
    return d->hoveredCursor;
}

// Used from the next left press on; a cursor already showing is not replaced.
void ZGItemCursorFSM::setPressedCursor(QCursor cursor)
{
    Q_D(ZGItemCursorFSM);
    d->pressedCursor = cursor;
}

QCursor ZGItemCursorFSM::pressedCursor() const
{
    Q_D(const ZGItemCursorFSM);
    return d->pressedCursor;
}

void ZGItemCursorFSM::setHoverActive(bool active)
{
    s_hoverActive = active;
}

bool ZGItemCursorFSM::hoverActive()
{
    return s_hoverActive;
}
