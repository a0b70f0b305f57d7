/*
 * Gives the event-reporting ellipse item a plain exported class name, with an optional parent
 * item.
 */
#pragma once

#include "IGItemPressableHoverable.h"
#include "zmgui_global.h"

class ZMGUI_EXPORT IPH_QGraphicsEllipseItem : public IGItemPressableHoverable<QGraphicsEllipseItem>
{
public:
    explicit IPH_QGraphicsEllipseItem(QGraphicsItem *parent = nullptr);
    ~IPH_QGraphicsEllipseItem() override;
};
