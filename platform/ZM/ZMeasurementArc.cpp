#include "ZMeasurementArc.h"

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
    m_span = angle;
    emit spanAngleChanged(angle);
    emit geometryUpdated();
}

QVariant ZMeasurementArc::legendValue(const QString &key) const
{
    if (key == QLatin1String("span"))
        return m_span;
    return ZMeasurementRectBase::legendValue(key);
}
