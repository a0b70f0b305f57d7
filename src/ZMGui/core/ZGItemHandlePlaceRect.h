#pragma once

#include "ZGItemHandleBySettingsT.h"
#include "zmgui_global.h"

// A square handle for placing, painted as a plain rectangle item with the
// fill of the handle settings, in every view.
class ZMGUI_EXPORT ZGItemHandlePlaceRect : public ZGItemHandleBySettingsT<QGraphicsRectItem>
{
public:
    ZGItemHandlePlaceRect(QGraphicsItem *parent, const QCursor &hovered, const QCursor &pressed);
    ~ZGItemHandlePlaceRect() override;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
};
