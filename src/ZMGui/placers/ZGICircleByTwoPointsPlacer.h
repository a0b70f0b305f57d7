#pragma once

#include "ZGIStepPlacer.h"
#include "zmgui_global.h"

class ZMeasurementCircle2p;

// Places a circle through two points in two clicks: P1 where the placement
// starts, then P2 following the pointer from P1. Modifiers change nothing.
class ZMGUI_EXPORT ZGICircleByTwoPointsPlacer : public ZGIStepPlacer<ZMeasurementCircle2p>
{
    Q_OBJECT

public:
    explicit ZGICircleByTwoPointsPlacer(QSharedPointer<ZMeasurementCircle2p> measurement);
    ~ZGICircleByTwoPointsPlacer() override;
};
