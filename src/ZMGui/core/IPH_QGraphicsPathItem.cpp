/*
 * Hands the parent item on to the template's path item instance.
 */
#include "IPH_QGraphicsPathItem.h"

IPH_QGraphicsPathItem::IPH_QGraphicsPathItem(QGraphicsItem *parent)
    : IGItemPressableHoverable<QGraphicsPathItem>(parent)
{
}

IPH_QGraphicsPathItem::~IPH_QGraphicsPathItem() = default;
