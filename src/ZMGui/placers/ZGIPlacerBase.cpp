#include "ZGIPlacerBase.h"

#include "ZGIPlaceHandleRect.h"
#include "ZGItemPaint.h"

#include <ZMeasurement.h>

#include <QtCore/QList>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsSceneMouseEvent>

class ZGIPlacerBasePrivate
{
public:
    explicit ZGIPlacerBasePrivate(QSharedPointer<ZMeasurement> m) : measurement(std::move(m)) {}

    QList<QGraphicsItem *> watchedItems;
    QSharedPointer<ZMeasurement> measurement;
    bool started = false;
};

ZGIPlacerBase::ZGIPlacerBase(QSharedPointer<ZMeasurement> measurement)
    : QStateMachine(nullptr)
    , QGraphicsItemGroup(nullptr)
    , d_placer(new ZGIPlacerBasePrivate(std::move(measurement)))
{
    connect(this, &ZGIPlacerBase::placeComplete, this, &ZGIPlacerBase::finish, Qt::QueuedConnection);
}

ZGIPlacerBase::~ZGIPlacerBase()
{
    Q_D(ZGIPlacerBase);
    for (QGraphicsItem *item : std::as_const(d->watchedItems))
        item->removeSceneEventFilter(this);
}

QCursor ZGIPlacerBase::placeHandleCursor()
{
    Q_D(ZGIPlacerBase);
    return d->measurement ? d->measurement->placeCursor() : QCursor(Qt::CrossCursor);
}

void ZGIPlacerBase::cancel()
{
    Q_EMIT placeCancelled();
}

void ZGIPlacerBase::finish()
{
    Q_EMIT placeFinished();
}

void ZGIPlacerBase::cancelPlace()
{
}

void ZGIPlacerBase::watchCancelEvents(QGraphicsItem *item)
{
    Q_D(ZGIPlacerBase);
    if (!item)
        return;
    d->watchedItems.append(item);
    if (scene() && item->scene() == scene())
        item->installSceneEventFilter(this);
}

ZGIPlaceHandleRect *ZGIPlacerBase::createPlaceHandle()
{
    const QCursor cursor = placeHandleCursor();
    return new ZGIPlaceHandleRect(this, cursor, cursor);
}

bool ZGIPlacerBase::sceneEventFilter(QGraphicsItem *, QEvent *event)
{
    // Each branch that cancels returns right after the signal: the host may
    // have deleted the placer in its slot.
    switch (event->type()) {
    case QEvent::KeyRelease: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && !QGuiApplication::mouseButtons().testFlag(Qt::LeftButton)) {
            Q_EMIT placeCancelled();
            return true;
        }
        return false;
    }
    case QEvent::GraphicsSceneMouseRelease: {
        auto *mouse = static_cast<QGraphicsSceneMouseEvent *>(event);
        // The buttons still held after this release, as the event carries
        // them: QGuiApplication's state is not updated for synthetic events.
        if (mouse->button() == Qt::RightButton && !mouse->buttons().testFlag(Qt::LeftButton)) {
            mouse->accept();
            Q_EMIT placeCancelled();
            return true;
        }
        return false;
    }
    case QEvent::ContextMenu:
        return true;
    case QEvent::GraphicsSceneContextMenu:
        event->accept();
        return true;
    default:
        return false;
    }
}

void ZGIPlacerBase::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    Q_D(ZGIPlacerBase);
    if (event->button() != Qt::LeftButton)
        return;
    // One placement per placer: a press that reaches the placer item later
    // (over the area of earlier handles) must not start it again.
    if (d->started)
        return;
    d->started = true;
    // A placer without states has nothing to run; starting it would only
    // warn that there is no initial state.
    if (initialState())
        start();
    startPlace(ZM::sceneToMeasurement(this, event->scenePos()));
}

void ZGIPlacerBase::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsItemGroup::mouseMoveEvent(event);
}

QVariant ZGIPlacerBase::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == QGraphicsItem::ItemSceneHasChanged) {
        Q_D(ZGIPlacerBase);
        for (QGraphicsItem *item : std::as_const(d->watchedItems))
            item->removeSceneEventFilter(this);
        if (scene()) {
            for (QGraphicsItem *item : std::as_const(d->watchedItems)) {
                if (item->scene() == scene())
                    item->installSceneEventFilter(this);
            }
        }
    }
    return QGraphicsItemGroup::itemChange(change, value);
}
