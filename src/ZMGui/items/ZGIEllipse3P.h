#pragma once

#include "ZGIEllipse.h"
#include "zmgui_global.h"

#include <ZMeasurementEllipse3p.h>

// The item of the three-point ellipse: an ellipse item on that measurement.
class ZMGUI_EXPORT ZGIEllipse3P : public ZGIEllipse
{
public:
    explicit ZGIEllipse3P(QSharedPointer<ZMeasurementEllipse3p> measurement);

protected:
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
};
