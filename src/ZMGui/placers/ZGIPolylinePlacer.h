#pragma once

#include "ZGIPointListPlacer.h"
#include "zmgui_global.h"

class ZMeasurementPolyLine;

// The point-list placer for polylines, with or without notches (open).
class ZMGUI_EXPORT ZGIPolylinePlacer : public ZGIPointListPlacer
{
    Q_OBJECT

public:
    explicit ZGIPolylinePlacer(QSharedPointer<ZMeasurementPolyLine> measurement);
    ~ZGIPolylinePlacer() override;

    bool isClosed() const override;
};
