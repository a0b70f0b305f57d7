/*
 * Holds an angle and an origin and builds the matching QTransform on request.
 */
#include "ZRotateAngle.h"

#include <cmath>

ZRotateAngle::ZRotateAngle() = default;

ZRotateAngle::ZRotateAngle(double angle, const QPointF &origin)
{
    setAngle(angle, origin);
}

void ZRotateAngle::setAngle(double angle, const QPointF &origin)
{
    // A non-finite angle would poison every mapped point; treat it as none.
    m_angle = std::isfinite(angle) ? angle : 0.0;
    m_origin = origin;
}

double ZRotateAngle::angle() const
{
    return m_angle;
}

QPointF ZRotateAngle::origin() const
{
    return m_origin;
}

QTransform ZRotateAngle::transform() const
{
    QTransform t;
    // QTransform applies the last call to a point first. With 90 degrees about (10, 0), the point
    // (11, 0) moves to (1, 0), turns to (0, 1) and returns as (10, 1).
    t.translate(m_origin.x(), m_origin.y());
    t.rotate(m_angle);
    t.translate(-m_origin.x(), -m_origin.y());
    return t;
}

void ZRotateAngle::transform(QTransform *out) const
{
    if (out)
        *out = transform();
}
