#pragma once

#include "IPH_QGraphicsItemGroup.h"
#include "ZGItemBase.h"
#include "zmgui_global.h"

#include <ZMeasurementRing.h>

#include <QtCore/QScopedPointer>

class ZGIRingPrivate;

// The ring between two circles: the larger circle's area outside the smaller
// one is filled with the measurement's brush. The circles are unfilled child
// ellipse items drawn above the fill.
class ZMGUI_EXPORT ZGIRing : public ZGItemBase<ZMeasurementRing, IPH_QGraphicsItemGroup>
{
public:
    explicit ZGIRing(QSharedPointer<ZMeasurementRing> measurement);
    ~ZGIRing() override;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    QRectF calculateBoundingRect() const override;

private:
    void updateRing();

    QScopedPointer<ZGIRingPrivate> d_ptr;
    Q_DECLARE_PRIVATE(ZGIRing)
};
