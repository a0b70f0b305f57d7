#pragma once

#include "IGItemPressableHoverable.h"
#include "ZGItemCursorFSM.h"
#include "ZGItemPaint.h"
#include "zmgui_global.h"

#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsEllipseItem>
#include <QtWidgets/QGraphicsRectItem>
#include <QtWidgets/QGraphicsSceneMouseEvent>
#include <QtWidgets/QWidget>

// A drag handle over a Qt shape item Q (QGraphicsRectItem or
// QGraphicsEllipseItem). It never moves itself: a drag reports the wanted
// position in measurement coordinates, with the modifiers, through the
// proxy's posChanged, and whoever owns the handle moves it. It keeps its size
// on screen whatever the zoom and ignores its parent's opacity.
template <class Q>
class ZGItemHandleT : public IGItemPressableHoverable<Q>
{
public:
    ZGItemHandleT(QGraphicsItem *parent, const QCursor &hovered, const QCursor &pressed);
    ~ZGItemHandleT() override;

    ZGItemCursorFSM *cursorFSM();
    QPointF centerPoint() const;
    void moveCenterToPoint(const QPointF &point);
    // Keeps the size and puts the centre of the shape rectangle at point.
    void setTranslatePos(const QPointF &point);

    // False on the viewport of a view that hides measurement handles.
    bool allowPaintFixZROOT3513(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    bool sceneEvent(QEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

    QPointF translatePos() const { return m_translatePos; }

private:
    QPointF m_translatePos;
    ZGItemCursorFSM m_cursorFSM;
    bool m_pressed = false;
};

template <class Q>
ZGItemHandleT<Q>::ZGItemHandleT(QGraphicsItem *parent, const QCursor &hovered, const QCursor &pressed)
    : IGItemPressableHoverable<Q>(parent),
      m_translatePos(0, 0),
      m_cursorFSM(this, this, hovered, pressed)
{
    Q::setFlag(QGraphicsItem::ItemIsMovable, true);
    Q::setFlag(QGraphicsItem::ItemIsFocusable, true);
    Q::setFlag(QGraphicsItem::ItemIgnoresParentOpacity, true);
    Q::setFlag(QGraphicsItem::ItemIgnoresTransformations, true);
    Q::setAcceptHoverEvents(true);
    Q::setPos(0, 0);
}

template <class Q>
ZGItemHandleT<Q>::~ZGItemHandleT() = default;

template <class Q>
ZGItemCursorFSM *ZGItemHandleT<Q>::cursorFSM()
{
    return &m_cursorFSM;
}

template <class Q>
QPointF ZGItemHandleT<Q>::centerPoint() const
{
    return Q::pos();
}

template <class Q>
void ZGItemHandleT<Q>::moveCenterToPoint(const QPointF &point)
{
    Q::setPos(point);
}

template <class Q>
void ZGItemHandleT<Q>::setTranslatePos(const QPointF &point)
{
    m_translatePos = point;
    QRectF r = Q::rect();
    r.moveCenter(point);
    Q::setRect(r);
}

template <class Q>
bool ZGItemHandleT<Q>::allowPaintFixZROOT3513(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!painter || !painter->device() || painter->device()->devType() != QInternal::Widget)
        return true;
    const QWidget *viewport = static_cast<const QWidget *>(painter->device());
    const QWidget *view = viewport->parentWidget();
    return !view || ZM::measurementHandlesVisible(view);
}

template <class Q>
void ZGItemHandleT<Q>::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q::paint(painter, option, widget);
}

template <class Q>
bool ZGItemHandleT<Q>::sceneEvent(QEvent *event)
{
    if (event->type() == QEvent::GrabMouse || event->type() == QEvent::UngrabMouse) {
        const QSharedPointer<const bool> alive = IGItem::aliveToken();
        if (event->type() == QEvent::GrabMouse)
            Q_EMIT IGItem::proxy()->mouseGrab();
        else
            Q_EMIT IGItem::proxy()->mouseUngrab();
        if (!*alive)
            return true;
    }
    return Q::sceneEvent(event);
}

template <class Q>
void ZGItemHandleT<Q>::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    m_pressed = true;
    IGItemPressableHoverable<Q>::mousePressEvent(event);
}

template <class Q>
void ZGItemHandleT<Q>::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    // Qt's move handling is left out on purpose: the owner places the handle.
    Q_EMIT IGItem::proxy()->posChanged(ZM::sceneToMeasurement(this, event->scenePos()), event->modifiers());
}

template <class Q>
void ZGItemHandleT<Q>::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    m_pressed = false;
    IGItemPressableHoverable<Q>::mouseReleaseEvent(event);
}

extern template class ZMGUI_EXPORT ZGItemHandleT<QGraphicsRectItem>;
extern template class ZMGUI_EXPORT ZGItemHandleT<QGraphicsEllipseItem>;
