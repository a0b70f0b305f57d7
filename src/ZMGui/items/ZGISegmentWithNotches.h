#pragma once

#include "IPH_QGraphicsPathItem.h"
#include "ZGItemBase.h"
#include "ZGItemCursorFSM.h"
#include "zmgui_global.h"

#include <ZMeasurementSegmentWithNotches.h>

#include <QtCore/QScopedPointer>

class ZGISegmentWithNotchesPrivate;

// The two-point segment with a notch at each end, of the shape and size that
// the measurement holds.
class ZMGUI_EXPORT ZGISegmentWithNotches
    : public ZGItemBase<ZMeasurementSegmentWithNotches, IPH_QGraphicsPathItem>
{
public:
    explicit ZGISegmentWithNotches(QSharedPointer<ZMeasurementSegmentWithNotches> measurement);
    ~ZGISegmentWithNotches() override;

    QList<QLineF> endLines() const override;
    QPainterPath notchPath() const override;

protected:
    QRectF calculateBoundingRect() const override;

private:
    void redrawLine();

    QScopedPointer<ZGISegmentWithNotchesPrivate> d_ptr;
    Q_DECLARE_PRIVATE(ZGISegmentWithNotches)
    ZGItemCursorFSM m_cursor;
};
