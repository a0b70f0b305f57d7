/*
 * Gives the event-reporting rectangle item a plain exported class name, with an optional parent.
 */
#pragma once

#include "IGItemPressableHoverable.h"
#include "zmgui_global.h"

class ZMGUI_EXPORT IPH_QGraphicsRectItem : public IGItemPressableHoverable<QGraphicsRectItem>
{
public:
    explicit IPH_QGraphicsRectItem(QGraphicsItem *parent = nullptr);
    ~IPH_QGraphicsRectItem() override;
};
