#pragma once

#include "IPH_QGraphicsItemGroup.h"
#include "ZGItemBase.h"
#include "zmgui_global.h"

#include <ZMeasurementCircle2p2.h>

#include <QtCore/QScopedPointer>

class ZGICircle2p2Private;

// Two circles, each by two points, with a dashed line between their centres.
// The circles are child ellipse items; the group draws the centre line.
class ZMGUI_EXPORT ZGICircle2p2 : public ZGItemBase<ZMeasurementCircle2p2, IPH_QGraphicsItemGroup>
{
public:
    explicit ZGICircle2p2(QSharedPointer<ZMeasurementCircle2p2> measurement);
    ~ZGICircle2p2() override;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    QRectF calculateBoundingRect() const override;

private:
    void updateShape();

    QScopedPointer<ZGICircle2p2Private> d_ptr;
    Q_DECLARE_PRIVATE(ZGICircle2p2)
};
