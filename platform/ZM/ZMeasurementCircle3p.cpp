/*
 * Stores three points and fits the circle through them. A change from a setter, a transform or a
 * restored state ends in setData(), which compares, stores, signals the moved points, and only
 * then recomputes the circle and emits geometryUpdated. A directly connected p1Changed slot
 * therefore sees the new points but still the previous circle.
 */
#include "ZMeasurementCircle3p.h"

#include "ZMCircleMath_p.h"
#include "ZMExact_p.h"
#include "ZMValue_p.h"

ZMeasurementCircle3p::ZMeasurementCircle3p()
{
    qRegisterMetaType<CircleP3Data>();
}

ZMeasurementCircle3p::~ZMeasurementCircle3p() = default;

QPointF ZMeasurementCircle3p::p1() const
{
    return m_data.p1;
}

QPointF ZMeasurementCircle3p::p2() const
{
    return m_data.p2;
}

QPointF ZMeasurementCircle3p::p3() const
{
    return m_data.p3;
}

CircleP3Data ZMeasurementCircle3p::data() const
{
    return m_data;
}

void ZMeasurementCircle3p::setP1(const QPointF &p)
{
    CircleP3Data d = m_data;
    d.p1 = p;
    setData(d);
}

void ZMeasurementCircle3p::setP2(const QPointF &p)
{
    CircleP3Data d = m_data;
    d.p2 = p;
    setData(d);
}

void ZMeasurementCircle3p::setP3(const QPointF &p)
{
    CircleP3Data d = m_data;
    d.p3 = p;
    setData(d);
}

void ZMeasurementCircle3p::setData(CircleP3Data data)
{
    const bool c1 = !ZMExact::same(data.p1, m_data.p1);
    const bool c2 = !ZMExact::same(data.p2, m_data.p2);
    const bool c3 = !ZMExact::same(data.p3, m_data.p3);
    if (!c1 && !c2 && !c3)
        return;
    m_data = data;
    if (c1)
        emit p1Changed(data.p1);
    if (c2)
        emit p2Changed(data.p2);
    if (c3)
        emit p3Changed(data.p3);
    // For example, (0,0), (4,0) and (0,4) give centre (2,2) and radius about 2.83.
    const ZMCircleMath::Circle c = ZMCircleMath::byThreePoints(data.p1, data.p2, data.p3);
    assignCircle(c.center, c.radius);
    emit geometryUpdated();
}

bool ZMeasurementCircle3p::hasFiniteGeometry() const
{
    return ZMValue::finite({m_data.p1, m_data.p2, m_data.p3}) && ZMeasurementCircle::hasFiniteGeometry();
}

void ZMeasurementCircle3p::applyTransform(const QTransform &t)
{
    // Moves the points, not the rect: after an uneven scaling the result is a new circle through
    // the mapped points.
    setData({t.map(m_data.p1), t.map(m_data.p2), t.map(m_data.p3)});
}

QVariant ZMeasurementCircle3p::geometryState() const
{
    return QVariant::fromValue(m_data);
}

void ZMeasurementCircle3p::setGeometryState(const QVariant &state)
{
    // Without this test a state of another kind would come out as a default CircleP3Data and
    // overwrite the three points.
    if (state.canConvert<CircleP3Data>())
        setData(state.value<CircleP3Data>());
}
