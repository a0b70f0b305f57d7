/*
 * Hands the parent item on to the template's rectangle item instance.
 */
#include "IPH_QGraphicsRectItem.h"

IPH_QGraphicsRectItem::IPH_QGraphicsRectItem(QGraphicsItem *parent)
    : IGItemPressableHoverable<QGraphicsRectItem>(parent)
{
}

IPH_QGraphicsRectItem::~IPH_QGraphicsRectItem() = default;
