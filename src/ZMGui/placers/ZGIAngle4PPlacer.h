#pragma once

#include "ZGIStepPlacer.h"
#include "zmgui_global.h"

class ZMeasurementAngle4P;

// Places the angle between two lines in four steps, one per point; Ctrl snaps
// the direction of each line to 15-degree steps while its second point is
// placed. The handles stand unrotated.
class ZMGUI_EXPORT ZGIAngle4PPlacer : public ZGIStepPlacer<ZMeasurementAngle4P>
{
    Q_OBJECT

public:
    explicit ZGIAngle4PPlacer(QSharedPointer<ZMeasurementAngle4P> measurement);
    ~ZGIAngle4PPlacer() override;
};
