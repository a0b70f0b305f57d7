#pragma once

#include "ZGIStepPlacer.h"
#include "zmgui_global.h"

class ZMeasurementCircleInside2p;

// Places a ring by three points in three clicks. Each handle stands where the
// measurement keeps its point, which may differ from the pointer when the
// model adjusts it. Modifiers change nothing.
class ZMGUI_EXPORT ZGIRing2pPlacer : public ZGIStepPlacer<ZMeasurementCircleInside2p>
{
    Q_OBJECT

public:
    explicit ZGIRing2pPlacer(QSharedPointer<ZMeasurementCircleInside2p> measurement);
    ~ZGIRing2pPlacer() override;
};
