#pragma once

#include "ZGItemHandleBySettingsT.h"
#include "zmgui_global.h"

// The circular edit handle (rotation), drawn like the square one.
class ZMGUI_EXPORT ZGItemHandleCircle : public ZGItemHandleBySettingsT<QGraphicsEllipseItem>
{
public:
    ZGItemHandleCircle(QGraphicsItem *parent, const QCursor &hovered, const QCursor &pressed);
    ~ZGItemHandleCircle() override;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
};
