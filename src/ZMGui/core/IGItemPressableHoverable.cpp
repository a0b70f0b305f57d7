#include "IGItemPressableHoverable.h"

// The export attribute comes from the extern declarations in the header.

template class IGItemPressableHoverable<QGraphicsItem>;
template class IGItemPressableHoverable<QGraphicsRectItem>;
template class IGItemPressableHoverable<QGraphicsEllipseItem>;
template class IGItemPressableHoverable<QGraphicsPathItem>;
template class IGItemPressableHoverable<QGraphicsPolygonItem>;
template class IGItemPressableHoverable<QGraphicsItemGroup>;
template class IGItemPressableHoverable<QGraphicsTextItem>;
