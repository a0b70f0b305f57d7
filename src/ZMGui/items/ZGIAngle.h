#pragma once

#include "IPH_QGraphicsPathItem.h"
#include "ZGItemBase.h"
#include "ZGItemCursorFSM.h"
#include "zmgui_global.h"

#include <ZMeasurementAngle.h>

#include <QtCore/QScopedPointer>

class ZGIAnglePrivate;

// The three-point angle: the arms from the vertex to point A and to point B,
// drawn as the polyline A, vertex, B, with a notch at the outer end of each.
class ZMGUI_EXPORT ZGIAngle : public ZGItemBase<ZMeasurementAngle, IPH_QGraphicsPathItem>
{
public:
    explicit ZGIAngle(QSharedPointer<ZMeasurementAngle> measurement);
    ~ZGIAngle() override;

protected:
    QPainterPath notchPath() const override;
    QList<QLineF> endLines() const override;
    QRectF calculateBoundingRect() const override;

private:
    void updateAngle();

    ZGItemCursorFSM m_cursor;
    QScopedPointer<ZGIAnglePrivate> d_ptr;
    Q_DECLARE_PRIVATE(ZGIAngle)
};
