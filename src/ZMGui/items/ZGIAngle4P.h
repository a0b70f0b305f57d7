#pragma once

#include "IPH_QGraphicsPathItem.h"
#include "ZGItemBase.h"
#include "zmgui_global.h"

#include <ZMeasurementAngle4P.h>

#include <QtCore/QScopedPointer>

class ZGIAngle4PPrivate;

// The four-point angle: the lines a-b and c-d, and, dashed over them, the
// construction lines that run from each line to where the two meet.
class ZMGUI_EXPORT ZGIAngle4P : public ZGItemBase<ZMeasurementAngle4P, IPH_QGraphicsPathItem>
{
public:
    explicit ZGIAngle4P(QSharedPointer<ZMeasurementAngle4P> measurement);
    ~ZGIAngle4P() override;

    QRectF boundingRect() const override;

protected:
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    QRectF calculateBoundingRect() const override;

private:
    void updatePath();

    QScopedPointer<ZGIAngle4PPrivate> d_ptr;
    Q_DECLARE_PRIVATE(ZGIAngle4P)
};
