#pragma once

#include "IPH_QGraphicsItemGroup.h"
#include "ZGItemBase.h"
#include "zmgui_global.h"

#include <ZMeasurementCircle3p2.h>

#include <QtCore/QScopedPointer>

class ZGICircle3p2Private;

// Two circles, each through three points, with a dashed line between their
// centres. A circle too large to be seen leaves the group without a shape of
// its own. Internal to this library; exported only for its tests.
class ZMGUI_AUTOTEST_EXPORT ZGICircle3p2 : public ZGItemBase<ZMeasurementCircle3p2, IPH_QGraphicsItemGroup>
{
public:
    explicit ZGICircle3p2(QSharedPointer<ZMeasurementCircle3p2> measurement);
    ~ZGICircle3p2() override;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    QRectF calculateBoundingRect() const override;

private:
    void updateShape();

    QScopedPointer<ZGICircle3p2Private> d_ptr;
    Q_DECLARE_PRIVATE(ZGICircle3p2)
};
