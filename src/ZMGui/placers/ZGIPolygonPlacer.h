/*
 * Adapts the shared point-list placer to polygons by overriding isClosed alone; the placing itself
 * stays in the base class.
 */
#pragma once

#include "ZGIPointListPlacer.h"
#include "zmgui_global.h"

class ZMeasurementPolygon;

// The point-list placer for polygons (closed).
class ZMGUI_EXPORT ZGIPolygonPlacer : public ZGIPointListPlacer
{
    Q_OBJECT

public:
    explicit ZGIPolygonPlacer(QSharedPointer<ZMeasurementPolygon> measurement);
    ~ZGIPolygonPlacer() override;

    bool isClosed() const override;
};
