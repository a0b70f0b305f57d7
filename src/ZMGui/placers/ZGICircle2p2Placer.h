#pragma once

#include "ZGIStepPlacer.h"
#include "zmgui_global.h"

class ZMeasurementCircle2p2;

// Places two circles of two points each in four clicks; every change goes
// through the measurement's whole core, and the points not yet placed sit on
// the moving one. Modifiers change nothing.
class ZMGUI_EXPORT ZGICircle2p2Placer : public ZGIStepPlacer<ZMeasurementCircle2p2>
{
    Q_OBJECT

public:
    explicit ZGICircle2p2Placer(QSharedPointer<ZMeasurementCircle2p2> measurement);
    ~ZGICircle2p2Placer() override;
};
