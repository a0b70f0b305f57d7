/*
 * Gives the event-reporting item group a plain exported class name, with an optional parent.
 */
#pragma once

#include "IGItemPressableHoverable.h"
#include "zmgui_global.h"

class ZMGUI_EXPORT IPH_QGraphicsItemGroup : public IGItemPressableHoverable<QGraphicsItemGroup>
{
public:
    explicit IPH_QGraphicsItemGroup(QGraphicsItem *parent = nullptr);
    ~IPH_QGraphicsItemGroup() override;
};
