/*
 * Holds a single position and reports it as coordinates, as an extent of no size and as the
 * anchor. The setter, a transform and a restored state share setPoint(), which drops an equal
 * value and otherwise sends pointChanged() before geometryUpdated().
 */
#include "ZMeasurementPoint.h"

#include "ZMExact_p.h"
#include "ZMValue_p.h"

ZMeasurementPoint::ZMeasurementPoint() = default;

ZMeasurementPoint::~ZMeasurementPoint() = default;

QPointF ZMeasurementPoint::point() const
{
    return m_point;
}

void ZMeasurementPoint::setPoint(const QPointF &point)
{
    if (ZMExact::same(point, m_point))
        return;
    m_point = point;
    emit pointChanged(point);
    emit geometryUpdated();
}

QRectF ZMeasurementPoint::boundingRect() const
{
    return QRectF(m_point, QSizeF(0, 0));
}

QPointF ZMeasurementPoint::anchorPoint() const
{
    return m_point;
}

QVariant ZMeasurementPoint::legendValue(const QString &key) const
{
    if (key == QLatin1String("x"))
        return ZMValue::of(m_point.x());
    if (key == QLatin1String("y"))
        return ZMValue::of(m_point.y());
    return ZMeasurement::legendValue(key);
}

void ZMeasurementPoint::applyTransform(const QTransform &t)
{
    setPoint(t.map(m_point));
}

QVariant ZMeasurementPoint::geometryState() const
{
    return m_point;
}

void ZMeasurementPoint::setGeometryState(const QVariant &state)
{
    // A state that does not convert to a point is ignored and the position stays.
    if (state.canConvert<QPointF>())
        setPoint(state.toPointF());
}
