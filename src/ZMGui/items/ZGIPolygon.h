#pragma once

#include "IPH_QGraphicsPolygonItem.h"
#include "ZGItemBase.h"
#include "ZGItemCursorFSM.h"
#include "zmgui_global.h"

#include <ZMeasurementPolygon.h>

// A filled, closed polygon through the points of a polygon measurement,
// hit-tested on its area. The host application constructs it.
class ZMGUI_EXPORT ZGIPolygon : public ZGItemBase<ZMeasurementPolygon, IPH_QGraphicsPolygonItem>
{
public:
    explicit ZGIPolygon(QSharedPointer<ZMeasurementPolygon> measurement);
    ~ZGIPolygon() override;

    // The area the polygon encloses, by the fill rule it is painted with; the
    // part of the pen's stroke outside it does not count. Built at most once
    // per polygon change.
    QPainterPath shape() const override;

    ZGItemCursorFSM &cursor();

protected:
    QRectF calculateBoundingRect() const override;

private:
    void setMeasurementPolygon(const QPolygonF &polygon);

    ZConnection<QMetaObject::Connection> m_penChangedConnection;
    ZConnection<QMetaObject::Connection> m_brushChangedConnection;
    ZConnection<QMetaObject::Connection> m_polygonConnection;
    ZGItemCursorFSM m_cursor;
    mutable QPainterPath m_shape;
    mutable bool m_shapeValid = false;
};
