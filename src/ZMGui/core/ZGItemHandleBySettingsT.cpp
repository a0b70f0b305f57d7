/*
 * Instantiates the settings-driven handle for the rectangle and the ellipse item.
 */
#include "ZGItemHandleBySettingsT.h"

template class ZGItemHandleBySettingsT<QGraphicsRectItem>;
template class ZGItemHandleBySettingsT<QGraphicsEllipseItem>;
