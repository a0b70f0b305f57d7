#pragma once

#include "ZGItemHandleT.h"
#include "zmgui_global.h"

#include <QtCore/QPointF>

namespace ZM {

// Puts the square handle at `at`, turned along the direction from `from` to
// `at` (not turned when the two points coincide), its square centred there.
ZMGUI_EXPORT void placeRectHandle(ZGItemHandleT<QGraphicsRectItem> *handle, const QPointF &from,
                                  const QPointF &at);

// Puts the square handle on the vertex of the arms to endA and endB, turned
// by the mean of the two arms' angles; an arm of no length leaves the other
// to turn it, as placeRectHandle does.
ZMGUI_EXPORT void placeRectHandleAtVertex(ZGItemHandleT<QGraphicsRectItem> *handle, const QPointF &endA,
                                          const QPointF &vertex, const QPointF &endB);

} // namespace ZM
