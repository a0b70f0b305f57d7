#pragma once

#include "IPH_QGraphicsPathItem.h"
#include "ZGItemBase.h"
#include "zmgui_global.h"

#include <QtCore/QScopedPointer>

class ZMeasurementTextSimple;
class ZGITextSimplePrivate;

// The simple text: the measurement's text in its pen and font, its baseline
// at the bottom-left corner of the measurement's rectangle. No editing, no
// frame.
class ZMGUI_EXPORT ZGITextSimple : public ZGItemBase<ZMeasurementTextSimple, IPH_QGraphicsPathItem>
{
public:
    explicit ZGITextSimple(QSharedPointer<ZMeasurementTextSimple> measurement);
    ~ZGITextSimple() override;

protected:
    // The rectangle with a margin of 10, widened to the painted text.
    QRectF calculateBoundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    QScopedPointer<ZGITextSimplePrivate> d_ptr;
    Q_DECLARE_PRIVATE(ZGITextSimple)
};
