#pragma once

#include "ZGIStepPlacer.h"
#include "zmgui_global.h"

class ZMeasurementSegment;

// Places a segment (also one with notches, or a micrometer scale) in two
// steps; Ctrl snaps its direction to 15-degree steps. Both end handles turn
// along the segment, each facing away from the other end.
class ZMGUI_EXPORT ZGISegmentPlacer : public ZGIStepPlacer<ZMeasurementSegment>
{
    Q_OBJECT

public:
    explicit ZGISegmentPlacer(QSharedPointer<ZMeasurementSegment> measurement);
    ~ZGISegmentPlacer() override;
};
