#pragma once

#include "ZGIStepPlacer.h"
#include "zmgui_global.h"

class ZMeasurementEllipse3p;

// Places an ellipse by three points: P1, P2, then P3 held on the line through
// P1 at right angles to P1P2 (the foot of the perpendicular from the
// pointer). Modifiers change nothing.
class ZMGUI_EXPORT ZGIEllipseByThreePointsPlacer : public ZGIStepPlacer<ZMeasurementEllipse3p>
{
    Q_OBJECT

public:
    explicit ZGIEllipseByThreePointsPlacer(QSharedPointer<ZMeasurementEllipse3p> measurement);
    ~ZGIEllipseByThreePointsPlacer() override;
};
