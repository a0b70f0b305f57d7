#pragma once

#include "IPH_QGraphicsPathItem.h"
#include "ZGItemBase.h"
#include "ZGItemCursorFSM.h"
#include "zmgui_global.h"

#include <ZMeasurementPolyLine.h>

// An open chain of segments through the points of a polyline measurement.
class ZMGUI_EXPORT ZGIPolyline : public ZGItemBase<ZMeasurementPolyLine, IPH_QGraphicsPathItem>
{
public:
    explicit ZGIPolyline(QSharedPointer<ZMeasurementPolyLine> measurement);
    ~ZGIPolyline() override;

protected:
    QRectF calculateBoundingRect() const override;

private:
    void setPolyline(const QPolygonF &polyline);

    ZConnection<QMetaObject::Connection> m_penChangedConnection;
    ZConnection<QMetaObject::Connection> m_polylineConnection;
    ZGItemCursorFSM m_cursor;
};
