#pragma once

#include "ZGItemHandleBySettingsT.h"
#include "zmgui_global.h"

// The square edit handle of the editors, drawn white and black around the
// fill of the handle settings; not drawn in views that hide handles.
class ZMGUI_EXPORT ZGItemHandleRect : public ZGItemHandleBySettingsT<QGraphicsRectItem>
{
public:
    // Unless keepCursors is set, a handle whose parent holds a measurement
    // shows that measurement's place cursor instead of the given ones.
    ZGItemHandleRect(QGraphicsItem *parent, QCursor hovered, QCursor pressed, bool keepCursors);
    ~ZGItemHandleRect() override;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // The cross cursor of the measurement model's resources.
    static QCursor cursorCross();
};
