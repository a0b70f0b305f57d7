/*
 * Passes the polyline on as a point list and answers that its ends are not joined.
 */
#include "ZGIPolylinePlacer.h"

#include <ZMeasurementPolyLine.h>

ZGIPolylinePlacer::ZGIPolylinePlacer(QSharedPointer<ZMeasurementPolyLine> measurement)
    : ZGIPointListPlacer(qSharedPointerCast<ZMeasurementPointsList>(measurement))
{
}

ZGIPolylinePlacer::~ZGIPolylinePlacer() = default;

bool ZGIPolylinePlacer::isClosed() const
{
    return false;
}
