#pragma once

#include "ZGIPlacer.h"
#include "zmgui_global.h"

#include <QtCore/QScopedPointer>

class ZGIPointPlacerPrivate;
class ZMeasurementPoint;

// Places a point with one press: the point appears where the press is, can be
// dragged while the button is held, and the release finishes the placement
// at once, from within the release event (placeFinished without
// placeComplete), so a host must delete this placer later, not in its slot.
// The measurement stays hidden until the press; the handle takes no press of
// its own before it, so no placement ends with the measurement hidden.
class ZMGUI_EXPORT ZGIPointPlacer : public ZGIPlacer<ZMeasurementPoint>
{
    Q_OBJECT

public:
    explicit ZGIPointPlacer(QSharedPointer<ZMeasurementPoint> measurement);
    ~ZGIPointPlacer() override;

protected:
    void startPlace(const QPointF &point) override;

private:
    QScopedPointer<ZGIPointPlacerPrivate> d_point;
    Q_DECLARE_PRIVATE_D(d_point, ZGIPointPlacer)
};
