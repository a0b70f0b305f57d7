#pragma once

#include "zmgui_global.h"

#include <QtCore/QScopedPointer>
#include <QtGui/QCursor>

class IGItem;
class IGItemProxy;
class QGraphicsItem;
class ZGItemCursorFSMPrivate;

// Gives an item its cursors from the signals of its proxy: the hovered cursor
// while the pointer is over it, the pressed cursor while it is pressed with
// the left button, and, for items that grab the mouse, the pressed cursor on
// every view of the scene during the grab.
class ZMGUI_EXPORT ZGItemCursorFSM
{
public:
    ZGItemCursorFSM(IGItem *interactive, QGraphicsItem *item, const QCursor &hovered, const QCursor &pressed);
    ~ZGItemCursorFSM();

    void setHoveredCursor(QCursor cursor);
    QCursor hoveredCursor() const;
    void setPressedCursor(QCursor cursor);
    QCursor pressedCursor() const;

    // Switches hover cursors off (or on again) for all items; pressing keeps
    // working.
    static void setHoverActive(bool active);
    static bool hoverActive();

private:
    friend class IGItem;
    // The nine connections to the item's proxy, made when the proxy is.
    void connectTo(IGItemProxy *proxy);
    // The item goes before its proxy was made.
    void forgetItem();

    Q_DISABLE_COPY(ZGItemCursorFSM)
    QScopedPointer<ZGItemCursorFSMPrivate> d_ptr;
    Q_DECLARE_PRIVATE(ZGItemCursorFSM)
};
