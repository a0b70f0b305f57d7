#pragma once

#include "IPH_QGraphicsPathItem.h"
#include "ZGItemBase.h"
#include "zmgui_global.h"

#include <ZMeasurementParallel.h>

#include <QtCore/QScopedPointer>

class ZGIParallelPrivate;

// Two parallel lines, p1-p2 and p3-p4, with the jumper between them and,
// dashed, its extensions and (while the measurement shows its construction
// graphics) the construction lines.
class ZMGUI_EXPORT ZGIParallel : public ZGItemBase<ZMeasurementParallel, IPH_QGraphicsPathItem>
{
public:
    explicit ZGIParallel(QSharedPointer<ZMeasurementParallel> measurement);
    ~ZGIParallel() override;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    QRectF calculateBoundingRect() const override;

private:
    void redraw();

    QScopedPointer<ZGIParallelPrivate> d_ptr;
    Q_DECLARE_PRIVATE(ZGIParallel)
};
