#pragma once

#include "ZGIStepPlacer.h"
#include "zmgui_global.h"

class ZMeasurementRectBase;

// Places a rectangle-based measurement (rectangle, ellipse, arc, text) by
// dragging out its rectangle from one corner to the opposite one. With Shift
// the rectangle becomes the inscribed square, with Ctrl the described one
// (Shift wins). The rectangle is never normalised: dragging up or left gives
// negative sizes and keeps the first corner where it was pressed.
class ZMGUI_EXPORT ZGIShapePlacer : public ZGIStepPlacer<ZMeasurementRectBase>
{
    Q_OBJECT

public:
    explicit ZGIShapePlacer(QSharedPointer<ZMeasurementRectBase> measurement);
    ~ZGIShapePlacer() override;
};
