/*
 * Hands the parent item on to the template's item group instance.
 */
#include "IPH_QGraphicsItemGroup.h"

IPH_QGraphicsItemGroup::IPH_QGraphicsItemGroup(QGraphicsItem *parent)
    : IGItemPressableHoverable<QGraphicsItemGroup>(parent)
{
}

IPH_QGraphicsItemGroup::~IPH_QGraphicsItemGroup() = default;
