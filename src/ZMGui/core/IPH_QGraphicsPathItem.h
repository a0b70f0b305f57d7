/*
 * Gives the event-reporting path item a plain exported class name, with an optional parent.
 */
#pragma once

#include "IGItemPressableHoverable.h"
#include "zmgui_global.h"

class ZMGUI_EXPORT IPH_QGraphicsPathItem : public IGItemPressableHoverable<QGraphicsPathItem>
{
public:
    explicit IPH_QGraphicsPathItem(QGraphicsItem *parent = nullptr);
    ~IPH_QGraphicsPathItem() override;
};
