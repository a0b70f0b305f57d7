#pragma once

#include "IGItem.h"
#include "IGItemProxy.h"
#include "zmgui_global.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QGraphicsEllipseItem>
#include <QtWidgets/QGraphicsItem>
#include <QtWidgets/QGraphicsItemGroup>
#include <QtWidgets/QGraphicsPathItem>
#include <QtWidgets/QGraphicsPolygonItem>
#include <QtWidgets/QGraphicsRectItem>
#include <QtWidgets/QGraphicsSceneHoverEvent>
#include <QtWidgets/QGraphicsTextItem>

#include <type_traits>
#include <QtWidgets/QGraphicsSceneMouseEvent>
#include <QtWidgets/QGraphicsTextItem>

// A Qt graphics item of kind Q that reports hovers, presses, releases, double
// clicks and the keys Esc and Ctrl+Z through its proxy before Q handles the
// event itself.
//
// A listener may delete the item from inside one of these signals (a placer
// that finishes on a click, say); the handler then returns at once instead of
// emitting further signals or passing the event on to a destroyed item.
template <class Q>
class IGItemPressableHoverable : public Q, public IGItem
{
public:
    explicit IGItemPressableHoverable(QGraphicsItem *parent = nullptr);
    // IGItem is the later base, so it is destroyed before Q: the alive flag is already false while
    // Q's destructor runs.
    ~IGItemPressableHoverable() override;

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
};

template <class Q>
IGItemPressableHoverable<Q>::IGItemPressableHoverable(QGraphicsItem *parent)
    : Q(parent)
    , IGItem()
{
    // Qt leaves hover events off by default; without this call the two hover handlers would not
    // run. The Q:: prefix is needed because names in a dependent base are not looked up otherwise.
    Q::setAcceptHoverEvents(true);
}

template <class Q>
IGItemPressableHoverable<Q>::~IGItemPressableHoverable() = default;

template <class Q>
void IGItemPressableHoverable<Q>::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    const QSharedPointer<const bool> alive = aliveToken();
    Q_EMIT proxy()->hoverEnter();
    if (!*alive)
        return;
    // A hover changes the cursor, not the look: Qt's own handler would
    // only repaint the item (a text item's handler also serves its links).
    if constexpr (std::is_base_of_v<QGraphicsTextItem, Q>)
        Q::hoverEnterEvent(event);
}

template <class Q>
void IGItemPressableHoverable<Q>::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    const QSharedPointer<const bool> alive = aliveToken();
    Q_EMIT proxy()->hoverLeave();
    if (!*alive)
        return;
    // A hover changes the cursor, not the look: Qt's own handler would
    // only repaint the item (a text item's handler also serves its links).
    if constexpr (std::is_base_of_v<QGraphicsTextItem, Q>)
        Q::hoverLeaveEvent(event);
}

template <class Q>
void IGItemPressableHoverable<Q>::keyPressEvent(QKeyEvent *event)
{
    const QSharedPointer<const bool> alive = aliveToken();
    // Only the Ctrl bit is tested, so Ctrl+Shift+Z counts as well. Other keys emit nothing and go
    // straight to Q.
    if (event->key() == Qt::Key_Z && event->modifiers().testFlag(Qt::ControlModifier))
        Q_EMIT proxy()->ctrlZPressed();
    else if (event->key() == Qt::Key_Escape)
        Q_EMIT proxy()->escPressed();
    if (!*alive)
        return;
    Q::keyPressEvent(event);
}

template <class Q>
void IGItemPressableHoverable<Q>::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    const QSharedPointer<const bool> alive = aliveToken();
    IGItemProxy *p = proxy();
    const Qt::MouseButton button = event->button();
    // A left press emits pressed, itemClicked, itemClickedLeft in that order; a middle press stops
    // after itemClicked.
    Q_EMIT p->pressed(button, event->modifiers());
    if (!*alive)
        return;
    Q_EMIT p->itemClicked();
    if (!*alive)
        return;
    if (button == Qt::LeftButton)
        Q_EMIT p->itemClickedLeft();
    else if (button == Qt::RightButton)
        Q_EMIT p->itemClickedRight();
    if (!*alive)
        return;
    Q::mousePressEvent(event);
}

template <class Q>
void IGItemPressableHoverable<Q>::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    const QSharedPointer<const bool> alive = aliveToken();
    IGItemProxy *p = proxy();
    const Qt::MouseButton button = event->button();
    // Unlike a press, a release has no button-independent companion signal: a middle release emits
    // released alone.
    Q_EMIT p->released(button, event->modifiers());
    if (!*alive)
        return;
    if (button == Qt::LeftButton)
        Q_EMIT p->itemReleasedLeft();
    else if (button == Qt::RightButton)
        Q_EMIT p->itemReleasedRight();
    if (!*alive)
        return;
    Q::mouseReleaseEvent(event);
}

template <class Q>
void IGItemPressableHoverable<Q>::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    const QSharedPointer<const bool> alive = aliveToken();
    IGItemProxy *p = proxy();
    Q_EMIT p->doubleClicked(event->button(), event->modifiers());
    if (!*alive)
        return;
    Q_EMIT p->itemDoubleClicked();
    if (!*alive)
        return;
    // QGraphicsItem's default double-click handler calls the virtual mousePressEvent(). Where Q
    // keeps that default, a left double click therefore emits doubleClicked, itemDoubleClicked,
    // and then pressed, itemClicked and itemClickedLeft as well.
    Q::mouseDoubleClickEvent(event);
}

// Each declaration stops including units from instantiating that kind themselves, so it needs a
// matching definition in the .cpp or linking fails.
extern template class ZMGUI_EXPORT IGItemPressableHoverable<QGraphicsItem>;
extern template class ZMGUI_EXPORT IGItemPressableHoverable<QGraphicsRectItem>;
extern template class ZMGUI_EXPORT IGItemPressableHoverable<QGraphicsEllipseItem>;
extern template class ZMGUI_EXPORT IGItemPressableHoverable<QGraphicsPathItem>;
extern template class ZMGUI_EXPORT IGItemPressableHoverable<QGraphicsPolygonItem>;
extern template class ZMGUI_EXPORT IGItemPressableHoverable<QGraphicsItemGroup>;
extern template class ZMGUI_EXPORT IGItemPressableHoverable<QGraphicsTextItem>;
