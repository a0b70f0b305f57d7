/*
 * Gives the event-reporting polygon item a plain exported class name, with an optional parent
 * item.
 */
#pragma once

#include "IGItemPressableHoverable.h"
#include "zmgui_global.h"

class ZMGUI_EXPORT IPH_QGraphicsPolygonItem : public IGItemPressableHoverable<QGraphicsPolygonItem>
{
public:
    explicit IPH_QGraphicsPolygonItem(QGraphicsItem *parent = nullptr);
    ~IPH_QGraphicsPolygonItem() override;
};
