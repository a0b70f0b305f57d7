#pragma once

#include "ZGIStepPlacer.h"
#include "zmgui_global.h"

class ZMeasurementCircle3p2;

// Places two circles of three points each in six clicks: the first circle,
// then the second one, which collapses onto P3 when it begins. Until the
// pointer first moves in the second step, the second circle keeps the points
// the measurement was created with. Modifiers change nothing.
class ZMGUI_EXPORT ZGICircle3p2Placer : public ZGIStepPlacer<ZMeasurementCircle3p2>
{
    Q_OBJECT

public:
    explicit ZGICircle3p2Placer(QSharedPointer<ZMeasurementCircle3p2> measurement);
    ~ZGICircle3p2Placer() override;
};
