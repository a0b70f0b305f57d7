/*
 * Holds two end points and derives the line, length and bounds from them on demand. The setters,
 * applyTransform() and setGeometryState() all end in assign(), which alone writes the points and
 * emits the signals.
 */
#include "ZMeasurementSegment.h"

#include "ZMExact_p.h"
#include "ZMValue_p.h"

ZMeasurementSegment::ZMeasurementSegment() = default;

ZMeasurementSegment::~ZMeasurementSegment() = default;

QPointF ZMeasurementSegment::p1() const
{
    return m_p1;
}

QPointF ZMeasurementSegment::p2() const
{
    return m_p2;
}

QLineF ZMeasurementSegment::line() const
{
    return QLineF(m_p1, m_p2);
}

double ZMeasurementSegment::length() const
{
    return line().length();
}

void ZMeasurementSegment::setP1(const QPointF &p)
{
    assign(p, m_p2);
}

void ZMeasurementSegment::setP2(const QPointF &p)
{
    assign(m_p1, p);
}

void ZMeasurementSegment::setLine(const QLineF &line)
{
    assign(line.p1(), line.p2());
}

void ZMeasurementSegment::assign(const QPointF &p1, const QPointF &p2)
{
    const bool c1 = !ZMExact::same(p1, m_p1);
    const bool c2 = !ZMExact::same(p2, m_p2);
    // Setting equal points stays silent, which also stops two objects that update each other from
    // looping.
    if (!c1 && !c2)
        return;
    // Both points are stored before any signal, so a slot on p1Changed already reads the new p2.
    // One call emits geometryUpdated() once, even when both ends move.
    m_p1 = p1;
    m_p2 = p2;
    if (c1)
        emit p1Changed(p1);
    if (c2)
        emit p2Changed(p2);
    emit lineChanged(line());
    emit geometryUpdated();
}

QRectF ZMeasurementSegment::boundingRect() const
{
    // p1 may lie right of or below p2: (5, 1) and (2, 3) give a width of -3, normalized to x 2, y
    // 1, size 3 by 2. A horizontal or vertical segment has a side of zero, so isEmpty() is true
    // for its box.
    return QRectF(m_p1, m_p2).normalized();
}

QVariant ZMeasurementSegment::legendValue(const QString &key) const
{
    if (key == QLatin1String("length"))
        return ZMValue::of(ZMValue::finite({m_p1, m_p2}), length());
    return ZMeasurement::legendValue(key);
}

void ZMeasurementSegment::applyTransform(const QTransform &t)
{
    // Both ends are mapped, so a scaling t changes the length.
    assign(t.map(m_p1), t.map(m_p2));
}

QVariant ZMeasurementSegment::geometryState() const
{
    return QVariant::fromValue(line());
}

void ZMeasurementSegment::setGeometryState(const QVariant &state)
{
    if (state.canConvert<QLineF>())
        setLine(state.value<QLineF>());
}
