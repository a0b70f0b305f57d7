/*
 * Instantiates the drag handle for the rectangle and the ellipse item.
 */
#include "ZGItemHandleT.h"

template class ZGItemHandleT<QGraphicsRectItem>;
template class ZGItemHandleT<QGraphicsEllipseItem>;
