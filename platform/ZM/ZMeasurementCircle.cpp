#include "ZMeasurementCircle.h"

#include <cmath>

ZMeasurementCircle::ZMeasurementCircle() = default;

ZMeasurementCircle::~ZMeasurementCircle() = default;

QPointF ZMeasurementCircle::center() const
{
    return rect().center();
}

void ZMeasurementCircle::setCircle(const QPointF &center, double radius)
{
    if (assignCircle(center, radius))
        emit geometryUpdated();
}

bool ZMeasurementCircle::assignCircle(const QPointF &center, double radius)
{
    if (!std::isfinite(radius) || radius < 0.0)
        radius = 0.0;
    ZMRectCore c;
    c.rect = QRectF(center.x() - radius, center.y() - radius, 2.0 * radius, 2.0 * radius);
    c.angle = 0.0;
    c.transformOriginPoint = center;
    return assignCore(c, false);
}
