#pragma once

#include "IPH_QGraphicsPathItem.h"
#include "ZGItemBase.h"
#include "ZGItemCursorFSM.h"
#include "zmgui_global.h"

#include <ZMeasurementPoint.h>

// A point measurement, shown as a small cross centred on the point.
class ZMGUI_EXPORT ZGIPoint : public ZGItemBase<ZMeasurementPoint, IPH_QGraphicsPathItem>
{
public:
    explicit ZGIPoint(QSharedPointer<ZMeasurementPoint> measurement);
    ~ZGIPoint() override;

protected:
    QRectF calculateBoundingRect() const override;

private:
    // Sets the brush as well as the pen, but leaves refreshing the bounds to the caller.
    void updatePenFromMeasurement(const QPen &pen);
    void setMarker(const QPointF &point);

    ZConnection<QMetaObject::Connection> m_pointConnection;
    ZConnection<QMetaObject::Connection> m_brushChangedConnection;
    ZConnection<QMetaObject::Connection> m_penChangedConnection;
    ZConnection<QMetaObject::Connection> m_penWidthConnection;
    ZGItemCursorFSM m_cursor;
};
