#pragma once

#include "ZGIStepPlacer.h"
#include "zmgui_global.h"

class ZMeasurementCircleInside3p;

// Places a ring by four points (a circle through three points and a fourth)
// in four clicks. Each handle stands where the measurement keeps its point.
// Modifiers change nothing.
class ZMGUI_EXPORT ZGIRing3pPlacer : public ZGIStepPlacer<ZMeasurementCircleInside3p>
{
    Q_OBJECT

public:
    explicit ZGIRing3pPlacer(QSharedPointer<ZMeasurementCircleInside3p> measurement);
    ~ZGIRing3pPlacer() override;
};
