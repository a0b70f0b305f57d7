#pragma once

#include "ZGIStepPlacer.h"
#include "zmgui_global.h"

class ZMeasurementAngle;

// Places an angle in three steps: the end of the first leg, the vertex, the
// end of the second leg. Ctrl snaps the first leg's direction to 15-degree
// steps; Ctrl or Shift snaps the angle between the legs. The handles turn
// along the legs, the vertex handle along their bisector.
class ZMGUI_EXPORT ZGIAnglePlacer : public ZGIStepPlacer<ZMeasurementAngle>
{
    Q_OBJECT

public:
    explicit ZGIAnglePlacer(QSharedPointer<ZMeasurementAngle> measurement);
    ~ZGIAnglePlacer() override;
};
