#pragma once

#include <QtCore/QPointF>
#include <QtCore/Qt>

#include <functional>

class ZGIPlaceHandleRect;

// One step of a step placer: what happens when the step begins, how a
// pointer position becomes the step's point (and is written into the
// measurement), where the step's handle first stands and how the handles are
// placed. Any of them may be empty; the step placer then uses its defaults
// (nothing; the pointer unchanged; the start point; the handle unrotated and
// centred on the point).
struct ZGIPlaceStep
{
    std::function<void(const QPointF &start)> onStart;
    std::function<QPointF(const QPointF &pos, Qt::KeyboardModifiers modifiers)> mapPoint;
    std::function<QPointF()> handleStartPos;
    std::function<void(ZGIPlaceHandleRect *handle, const QPointF &point)> placeHandle;
};
