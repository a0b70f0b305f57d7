/*
 * Measures an arc on the ellipse inscribed in the inherited rectangle. The span is stored as it
 * was set, and normalizedSpan() derives the part that counts for the length and the legend. Both
 * setters refuse non-finite angles, so only the rectangle needs a finite check.
 */
#include "ZMeasurementArc.h"

#include "ZMEllipseMath_p.h"
#include "ZMValue_p.h"

#include <cmath>

ZMeasurementArc::ZMeasurementArc() = default;

ZMeasurementArc::~ZMeasurementArc() = default;

double ZMeasurementArc::startAngle() const
{
    return m_start;
}

double ZMeasurementArc::spanAngle() const
{
    return m_span;
}

double ZMeasurementArc::normalizedSpan() const
{
    // Tested before the remainder is taken, because a zero span would otherwise look like a whole
    // turn and become 360.
    if (m_span == 0.0)
        return 0.0;
    const double rest = std::fmod(m_span, 360.0); // exact, keeps the sign
    // 450 gives 90 and -450 gives -90, while 720 and -360 leave no remainder and give 360.
    return rest == 0.0 || rest == -360.0 ? 360.0 : rest;
}

double ZMeasurementArc::length() const
{
    if (!hasFiniteGeometry())
        return std::nan("");
    const QRectF r = rect();
    return ZMEllipseMath::arcLength(r.width() / 2.0, r.height() / 2.0, m_start, normalizedSpan());
}

void ZMeasurementArc::setStartAngle(double angle)
{
    if (!std::isfinite(angle) || angle == m_start)
        return;
    m_start = angle;
    emit startAngleChanged(angle);
    emit geometryUpdated();
}

void ZMeasurementArc::setSpanAngle(double angle)
{
    if (!std::isfinite(angle) || angle == m_span)
        return;
    // Kept unreduced, so spanAngle() returns 450 after 450 was set.
    m_span = angle;
    emit spanAngleChanged(angle);
    emit geometryUpdated();
}

QVariant ZMeasurementArc::legendValue(const QString &key) const
{
    if (key == QLatin1String("span"))
        return normalizedSpan();
    if (key == QLatin1String("length") || key == QLatin1String("perimeter"))
        return ZMValue::of(length());
    if (key == QLatin1String("radius")) {
        const QRectF r = rect();
        const double w = std::abs(r.width());
        const double h = std::abs(r.height());
        // Width and height are compared exactly, after their signs are dropped: 10 by -10 gives
        // radius 5.
        if (!hasFiniteGeometry() || w != h)
            return QVariant();
        return ZMValue::of(w / 2.0);
    }
    // Answered here so that these keys do not reach the base class, which would treat them as
    // rectangle values.
    if (key == QLatin1String("area") || key == QLatin1String("width") || key == QLatin1String("height"))
        return QVariant();
    return ZMeasurementRectBase::legendValue(key);
}
