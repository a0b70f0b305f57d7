#pragma once

#include "IPH_QGraphicsPathItem.h"
#include "ZGItemBase.h"
#include "zmgui_global.h"

#include <ZMeasurementSegment3p.h>

#include <QtCore/QScopedPointer>

class ZGISegment3pPrivate;

// The three-point segment: the measured segment at its offset from the two
// picked points, a construction line from each picked point to the matching
// end of it, and a notch at each of its ends.
class ZMGUI_EXPORT ZGISegment3p : public ZGItemBase<ZMeasurementSegment3p, IPH_QGraphicsPathItem>
{
public:
    explicit ZGISegment3p(QSharedPointer<ZMeasurementSegment3p> measurement);
    ~ZGISegment3p() override;

    QList<QLineF> endLines() const override;
    QPainterPath notchPath() const override;

protected:
    QRectF calculateBoundingRect() const override;

private:
    void redraw();

    QScopedPointer<ZGISegment3pPrivate> d_ptr;
    Q_DECLARE_PRIVATE(ZGISegment3p)
};
