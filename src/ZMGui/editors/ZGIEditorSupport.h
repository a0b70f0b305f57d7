#pragma once

#include "ZGItemHandleT.h"
#include "zmgui_global.h"

#include <PropertyType.h>

#include <QtCore/QPointF>
#include <QtCore/QSharedPointer>
#include <QtCore/QVariant>

#include <cmath>

class QUndoCommand;
class ZMeasurement;

// What every editor does the same way: turn and place handles, push its
// changes, show its status tip.
namespace ZGIEditorSupport {

// The item rotation that turns a handle's x axis along a direction of angle
// degrees (counter-clockwise): minus the angle, brought into [0, 360); 0 for
// a non-finite angle.
ZMGUI_EXPORT double handleRotation(double angle);

// Puts the handle at pos, turned by rotation about its own origin, its shape
// centred on that origin. A non-finite position leaves the handle where it
// is: degenerate geometry never gives a handle a NaN position.
template <class Q>
void placeHandle(ZGItemHandleT<Q> *handle, const QPointF &pos, double rotation,
                 const QPointF &translate = QPointF(0, 0))
{
    if (!handle)
        return;
    if (std::isfinite(pos.x()) && std::isfinite(pos.y()))
        handle->setPos(pos);
    handle->setTransformOriginPoint(QPointF(0, 0));
    handle->setRotation(std::isfinite(rotation) ? rotation : 0.0);
    handle->setTranslatePos(translate);
}

// A press on the handle leaves the keyboard focus where it is. Otherwise the
// press takes the focus from a focused scene wrapper, whose focus-out leaves
// the selection and the current state: the editor would be deleted under the
// very press.
ZMGUI_EXPORT void keepFocusWhenPressed(QGraphicsItem *handle);

// Pushes a property command for the measurement, unless the property holds
// the value already: a move that changes nothing leaves no undo step.
ZMGUI_EXPORT void pushPropertyChange(const QSharedPointer<ZMeasurement> &measurement, PropertyType type,
                                     const QVariant &value);

// Hands the command to the application's undo stack (deleted when there is
// none).
ZMGUI_EXPORT void push(QUndoCommand *command);

// Shows the translated text once through the application's status tips,
// when the application has them.
ZMGUI_EXPORT void showStatusTip(const char *text);

} // namespace ZGIEditorSupport
