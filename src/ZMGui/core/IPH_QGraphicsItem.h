/*
 * Gives the event-reporting form of the bare QGraphicsItem a plain exported class name.
 */
#pragma once

#include "IGItemPressableHoverable.h"
#include "zmgui_global.h"

class ZMGUI_EXPORT IPH_QGraphicsItem : public IGItemPressableHoverable<QGraphicsItem>
{
public:
    explicit IPH_QGraphicsItem(QGraphicsItem *parent = nullptr);
    ~IPH_QGraphicsItem() override;
};
