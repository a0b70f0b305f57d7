/*
 * Turns square handles to suit the lines they sit on, working out an angle from the points and
 * leaving the placing to ZGIEditorSupport.
 */
#include "ZGIHandlePlacement.h"

#include "ZGIEditorSupport.h"

#include <QtCore/QLineF>

namespace ZM {

void placeRectHandle(ZGItemHandleT<QGraphicsRectItem> *handle, const QPointF &from, const QPointF &at)
{
    const double angle = from == at ? 0.0 : QLineF(from, at).angle();
    ZGIEditorSupport::placeHandle(handle, at, ZGIEditorSupport::handleRotation(angle));
}

void placeRectHandleAtVertex(ZGItemHandleT<QGraphicsRectItem> *handle, const QPointF &endA, const QPointF &vertex,
                             const QPointF &endB)
{
    if (endA == vertex) {
        placeRectHandle(handle, endB, vertex);
        return;
    }
    if (endB == vertex) {
        placeRectHandle(handle, endA, vertex);
        return;
    }
    // Arms at 0 and 90 degrees give 45, an item rotation of 315. Arms at 350 and 10 give 180
    // instead of 0, which looks the same on a square.
    const double h = QLineF(vertex, endA).angle();
    const double k = QLineF(vertex, endB).angle();
    ZGIEditorSupport::placeHandle(handle, vertex, ZGIEditorSupport::handleRotation((h + k) / 2.0));
}

} // namespace ZM
