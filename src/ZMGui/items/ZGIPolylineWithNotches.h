#pragma once

#include "IPH_QGraphicsPathItem.h"
#include "ZGItemBase.h"
#include "ZGItemCursorFSM.h"
#include "zmgui_global.h"

#include <ZMeasurementPolyLineWithNotches.h>

#include <QtCore/QScopedPointer>

class ZGIPolylineWithNotchesPrivate;

// The chain of segments of a notched polyline, with a notch at its first and
// at its last point, of the shape and size the measurement holds.
class ZMGUI_EXPORT ZGIPolylineWithNotches
    : public ZGItemBase<ZMeasurementPolyLineWithNotches, IPH_QGraphicsPathItem>
{
public:
    explicit ZGIPolylineWithNotches(QSharedPointer<ZMeasurementPolyLineWithNotches> measurement);
    ~ZGIPolylineWithNotches() override;

    QPainterPath notchPath() const override;
    QList<QLineF> endLines() const override;

protected:
    QRectF calculateBoundingRect() const override;

private:
    void redrawPolyline();

    QScopedPointer<ZGIPolylineWithNotchesPrivate> d_ptr;
    Q_DECLARE_PRIVATE(ZGIPolylineWithNotches)
    ZGItemCursorFSM m_cursor;
};
