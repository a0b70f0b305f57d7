#pragma once

#include "ZGIStepPlacer.h"
#include "zmgui_global.h"

class ZMeasurementSegment3p;

// Places a three-point segment: the base p1-p2 (Ctrl snaps its direction),
// then a third point accepted only where the perpendicular from it meets the
// base from the side its left normal points to, within 50000 of it;
// elsewhere the third point stays where it was last accepted. The
// construction lines show while the base is placed.
class ZMGUI_EXPORT ZGISegment3pPlacer : public ZGIStepPlacer<ZMeasurementSegment3p>
{
    Q_OBJECT

public:
    explicit ZGISegment3pPlacer(QSharedPointer<ZMeasurementSegment3p> measurement);
    ~ZGISegment3pPlacer() override;
};
