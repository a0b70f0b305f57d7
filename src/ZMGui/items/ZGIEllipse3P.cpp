/*
 * Reuses the ellipse item unchanged for a three-point ellipse measurement, painting included.
 */
#include "ZGIEllipse3P.h"

ZGIEllipse3P::ZGIEllipse3P(QSharedPointer<ZMeasurementEllipse3p> measurement)
    : ZGIEllipse(measurement)
{
}

void ZGIEllipse3P::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    ZGIEllipse::paint(painter, option, widget);
}
