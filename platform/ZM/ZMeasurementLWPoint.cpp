/*
 * Holds one point and signals only a value that differs, so followers tied to each other do not
 * echo without end.
 */
#include "ZMeasurementLWPoint.h"

#include "ZMExact_p.h"

ZMeasurementLWPoint::ZMeasurementLWPoint(const QPointF &point) : m_point(point) {}

ZMeasurementLWPoint::~ZMeasurementLWPoint() = default;

QPointF ZMeasurementLWPoint::point() const
{
    return m_point;
}

void ZMeasurementLWPoint::setPoint(const QPointF &point)
{
    if (ZMExact::same(point, m_point))
        return;
    m_point = point;
    emit pointChanged(point);
}
