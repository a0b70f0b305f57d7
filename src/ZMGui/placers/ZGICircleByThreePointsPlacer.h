#pragma once

#include "ZGIStepPlacer.h"
#include "zmgui_global.h"

class ZMeasurementCircle3p;

// Places a circle through three points in three clicks; the points not yet
// placed follow the pointer. Modifiers change nothing.
class ZMGUI_EXPORT ZGICircleByThreePointsPlacer : public ZGIStepPlacer<ZMeasurementCircle3p>
{
    Q_OBJECT

public:
    explicit ZGICircleByThreePointsPlacer(QSharedPointer<ZMeasurementCircle3p> measurement);
    ~ZGICircleByThreePointsPlacer() override;
};
