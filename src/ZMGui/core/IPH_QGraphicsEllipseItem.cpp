/*
 * Hands the parent item on to the ellipse instance of the event-reporting template.
 */
#include "IPH_QGraphicsEllipseItem.h"

IPH_QGraphicsEllipseItem::IPH_QGraphicsEllipseItem(QGraphicsItem *parent)
    : IGItemPressableHoverable<QGraphicsEllipseItem>(parent)
{
}

IPH_QGraphicsEllipseItem::~IPH_QGraphicsEllipseItem() = default;
