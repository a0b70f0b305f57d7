#pragma once

#include "ZGIStepPlacer.h"
#include "zmgui_global.h"

class ZMeasurementParallel;

// Places two parallel lines with their jumper in four clicks: P1 and P2 give
// the first line (its direction in 15-degree steps while Ctrl is held), P3
// starts the second one and P4 slides on the parallel through P3. The
// construction graphics show while placing; on completion the jumper goes to
// the middle and they are hidden, and a placer destroyed earlier hides them
// too.
class ZMGUI_EXPORT ZGIParallelPlacer : public ZGIStepPlacer<ZMeasurementParallel>
{
    Q_OBJECT

public:
    explicit ZGIParallelPlacer(QSharedPointer<ZMeasurementParallel> measurement);
    ~ZGIParallelPlacer() override;
};
