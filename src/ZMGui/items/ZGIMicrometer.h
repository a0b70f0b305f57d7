#pragma once

#include "IPH_QGraphicsPathItem.h"
#include "ZGItemBase.h"
#include "zmgui_global.h"

#include <ZMeasurementMicrometer.h>

#include <QtCore/QScopedPointer>

class ZGIMicrometerPrivate;

// A scale bar: the segment from the measurement's first to its second point
// and every tick the measurement computes, as one path.
class ZMGUI_EXPORT ZGIMicrometer : public ZGItemBase<ZMeasurementMicrometer, IPH_QGraphicsPathItem>
{
public:
    explicit ZGIMicrometer(QSharedPointer<ZMeasurementMicrometer> measurement);
    ~ZGIMicrometer() override;

    QRectF boundingRect() const override;

protected:
    QRectF calculateBoundingRect() const override;

private:
    void redraw();

    QScopedPointer<ZGIMicrometerPrivate> d_ptr;
    Q_DECLARE_PRIVATE(ZGIMicrometer)
};
