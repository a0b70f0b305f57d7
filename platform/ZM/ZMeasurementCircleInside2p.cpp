/*
 * Builds two concentric circles from three points. The first circle keeps p1 and p2 itself, while
 * p3 is held here, because the second circle is given only a centre and a radius. Every point
 * change goes through setPoints(), which updates both circles before it signals the points and
 * geometryUpdated.
 */
#include "ZMeasurementCircleInside2p.h"

#include "ZMCircleMath_p.h"
#include "ZMExact_p.h"

ZMeasurementCircleInside2p::ZMeasurementCircleInside2p()
    : ZMeasurementCircleInside2p(QSharedPointer<ZMeasurementCircle2p>::create(),
                                 QSharedPointer<ZMeasurementCircle>::create())
{
}

ZMeasurementCircleInside2p::ZMeasurementCircleInside2p(QSharedPointer<ZMeasurementCircle2p> first,
                                                       QSharedPointer<ZMeasurementCircle> second)
    : ZMeasurementRing(first, second), m_first(first), m_second(second)
{
}

ZMeasurementCircleInside2p::~ZMeasurementCircleInside2p() = default;

QPointF ZMeasurementCircleInside2p::p1() const { return m_first->p1(); }
QPointF ZMeasurementCircleInside2p::p2() const { return m_first->p2(); }
QPointF ZMeasurementCircleInside2p::p3() const { return m_p3; }

void ZMeasurementCircleInside2p::setP1(const QPointF &p) { setPoints(p, p2(), m_p3); }
void ZMeasurementCircleInside2p::setP2(const QPointF &p) { setPoints(p1(), p, m_p3); }
void ZMeasurementCircleInside2p::setP3(const QPointF &p) { setPoints(p1(), p2(), p); }

void ZMeasurementCircleInside2p::setPoints(const QPointF &p1, const QPointF &p2, const QPointF &p3)
{
    // The parameters hide the getters of the same name, hence this->.
    const bool c1 = !ZMExact::same(p1, this->p1());
    const bool c2 = !ZMExact::same(p2, this->p2());
    const bool c3 = !ZMExact::same(p3, m_p3);
    if (!c1 && !c2 && !c3)
        return;
    // Stored before the circles change, so that code reached by their own signals already finds
    // the new p3.
    m_p3 = p3;
    m_first->setPoints(p1, p2);
    const ZMCircleMath::Circle c = ZMCircleMath::byDiameter(p1, p2);
    // The first circle must be set by now, as its centre is read here. c.offset is the centre as
    // seen from p1: with p1 (0,0), p2 (6,0) and p3 (3,1) it is (3,0), which leaves (0,1) and a
    // radius of 1. With p3 at (3,5) the radius is 5, larger than the first circle's 3.
    m_second->setCircle(m_first->center(), ZMCircleMath::length((p3 - p1) - c.offset));
    if (c1)
        emit p1Changed(p1);
    if (c2)
        emit p2Changed(p2);
    if (c3)
        emit p3Changed(p3);
    emit geometryUpdated();
}

QPolygonF ZMeasurementCircleInside2p::definingPoints() const
{
    return QPolygonF({p1(), p2(), m_p3});
}

void ZMeasurementCircleInside2p::setDefiningPoints(const QPolygonF &points)
{
    if (points.size() == 3)
        setPoints(points.at(0), points.at(1), points.at(2));
}
