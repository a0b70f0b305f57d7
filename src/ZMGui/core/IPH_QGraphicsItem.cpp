/*
 * Hands the parent item on to the template's plain QGraphicsItem instance.
 */
#include "IPH_QGraphicsItem.h"

IPH_QGraphicsItem::IPH_QGraphicsItem(QGraphicsItem *parent)
    : IGItemPressableHoverable<QGraphicsItem>(parent)
{
}

IPH_QGraphicsItem::~IPH_QGraphicsItem() = default;
