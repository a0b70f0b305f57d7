/*
 * Turns a centre and radius into the unturned square rect the ellipse base works with, and
 * remembers separately whether those inputs were finite.
 */
#include "ZMeasurementCircle.h"

#include "ZMValue_p.h"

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

void ZMeasurementCircle::setCore(const ZMRectCore &core)
{
    // Lifts the mark a non-finite setCircle() may have left, since the values now rest on core
    // alone.
    m_finite = true;
    ZMeasurementEllipse::setCore(core);
}

bool ZMeasurementCircle::hasFiniteGeometry() const
{
    return m_finite && ZMeasurementEllipse::hasFiniteGeometry();
}

bool ZMeasurementCircle::assignCircle(const QPointF &center, double radius)
{
    // Taken from the raw radius, before infinity becomes 0: a radius of -3 counts as finite, an
    // infinite one doesn't.
    m_finite = ZMValue::finite(center) && std::isfinite(radius);
    if (!std::isfinite(radius) || radius < 0.0)
        radius = 0.0;
    ZMRectCore c;
    c.rect = QRectF(center.x() - radius, center.y() - radius, 2.0 * radius, 2.0 * radius);
    c.angle = 0.0;
    c.transformOriginPoint = center;
    return assignCore(c, false);
}
