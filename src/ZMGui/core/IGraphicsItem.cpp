/*
 * Starts the wrapper without a parent item and defaults its destructor.
 */
#include "IGraphicsItem.h"

IGraphicsItem::IGraphicsItem()
    : QGraphicsItemGroup(nullptr)
{
}

IGraphicsItem::~IGraphicsItem() = default;
