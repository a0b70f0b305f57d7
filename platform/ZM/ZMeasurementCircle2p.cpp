/*
 * Keeps the two diameter ends as given and derives the circle from them. Setters, transforms and
 * restored states run through setPoints(), which stores both points, signals those that changed,
 * then computes the circle and signals geometryUpdated last.
 */
#include "ZMeasurementCircle2p.h"

#include "ZMCircleMath_p.h"
#include "ZMExact_p.h"
#include "ZMValue_p.h"

#include <QtGui/QPolygonF>

ZMeasurementCircle2p::ZMeasurementCircle2p() = default;

ZMeasurementCircle2p::~ZMeasurementCircle2p() = default;

QPointF ZMeasurementCircle2p::p1() const
{
    return m_p1;
}

QPointF ZMeasurementCircle2p::p2() const
{
    return m_p2;
}

void ZMeasurementCircle2p::setP1(const QPointF &p)
{
    setPoints(p, m_p2);
}

void ZMeasurementCircle2p::setP2(const QPointF &p)
{
    setPoints(m_p1, p);
}

void ZMeasurementCircle2p::setPoints(const QPointF &p1, const QPointF &p2)
{
    const bool c1 = !ZMExact::same(p1, m_p1);
    const bool c2 = !ZMExact::same(p2, m_p2);
    if (!c1 && !c2)
        return;
    m_p1 = p1;
    m_p2 = p2;
    if (c1)
        emit p1Changed(p1);
    if (c2)
        emit p2Changed(p2);
    const ZMCircleMath::Circle c = ZMCircleMath::byDiameter(p1, p2);
    // geometryUpdated follows whatever assignCircle() returns: swapping p1 and p2 leaves the
    // circle as it was, yet the points differ.
    assignCircle(c.center, c.radius);
    emit geometryUpdated();
}

bool ZMeasurementCircle2p::hasFiniteGeometry() const
{
    return ZMValue::finite({m_p1, m_p2}) && ZMeasurementCircle::hasFiniteGeometry();
}

void ZMeasurementCircle2p::applyTransform(const QTransform &t)
{
    // Mapping the ends keeps the shape a circle: stretching x by 2 turns (0,0)-(4,0) into
    // (0,0)-(8,0), so radius 2 becomes 4.
    setPoints(t.map(m_p1), t.map(m_p2));
}

QVariant ZMeasurementCircle2p::geometryState() const
{
    return QVariant::fromValue(QPolygonF({m_p1, m_p2}));
}

void ZMeasurementCircle2p::setGeometryState(const QVariant &state)
{
    const QPolygonF p = state.value<QPolygonF>();
    if (p.size() == 2)
        setPoints(p.at(0), p.at(1));
}
