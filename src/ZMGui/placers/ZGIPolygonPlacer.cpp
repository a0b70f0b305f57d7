/*
 * Passes the polygon on as a point list and answers that the outline runs back to its start.
 */
#include "ZGIPolygonPlacer.h"

#include <ZMeasurementPolygon.h>

ZGIPolygonPlacer::ZGIPolygonPlacer(QSharedPointer<ZMeasurementPolygon> measurement)
    : ZGIPointListPlacer(qSharedPointerCast<ZMeasurementPointsList>(measurement))
{
}

ZGIPolygonPlacer::~ZGIPolygonPlacer() = default;

bool ZGIPolygonPlacer::isClosed() const
{
    return true;
}
