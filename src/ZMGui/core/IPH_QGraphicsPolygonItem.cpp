/*
 * Hands the parent item on to the polygon instance of the event-reporting template.
 */
#include "IPH_QGraphicsPolygonItem.h"

IPH_QGraphicsPolygonItem::IPH_QGraphicsPolygonItem(QGraphicsItem *parent)
    : IGItemPressableHoverable<QGraphicsPolygonItem>(parent)
{
}

IPH_QGraphicsPolygonItem::~IPH_QGraphicsPolygonItem() = default;
