#pragma once

#include "IPH_QGraphicsPathItem.h"
#include "ZGItemBase.h"
#include "zmgui_global.h"

#include <ZMeasurementArc.h>

#include <QtCore/QScopedPointer>

class ZGIArcPrivate;

// The arc of the ellipse inscribed in the measurement's rectangle, turned
// about its transform origin. Painted plainly, without the selection look.
class ZMGUI_EXPORT ZGIArc : public ZGItemBase<ZMeasurementArc, IPH_QGraphicsPathItem>
{
public:
    explicit ZGIArc(QSharedPointer<ZMeasurementArc> measurement);
    ~ZGIArc() override;

protected:
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    QRectF calculateBoundingRect() const override;

private:
    void updateArc();

    QScopedPointer<ZGIArcPrivate> d_ptr;
    QPainterPath m_arcPath;
    Q_DECLARE_PRIVATE(ZGIArc)
};
