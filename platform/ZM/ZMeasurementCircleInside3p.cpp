/*
 * Builds two concentric circles from four points: three fix the first circle, and the distance of
 * p4 from its centre gives the second radius. p1 to p3 are held by the first circle and p4 here.
 * The setters and the restoring of saved points meet in assign(), which compares with the old
 * state, updates both circles and only then signals.
 */
#include "ZMeasurementCircleInside3p.h"

#include "ZMCircleMath_p.h"
#include "ZMExact_p.h"

ZMeasurementCircleInside3p::ZMeasurementCircleInside3p()
    : ZMeasurementCircleInside3p(QSharedPointer<ZMeasurementCircle3p>::create(),
                                 QSharedPointer<ZMeasurementCircle>::create())
{
}

// The base and the typed members receive the same two circles, so what assign() writes through
// m_first and m_second is what the ring holds.
ZMeasurementCircleInside3p::ZMeasurementCircleInside3p(QSharedPointer<ZMeasurementCircle3p> first,
                                                       QSharedPointer<ZMeasurementCircle> second)
    : ZMeasurementRing(first, second), m_first(first), m_second(second)
{
}

ZMeasurementCircleInside3p::~ZMeasurementCircleInside3p() = default;

QPointF ZMeasurementCircleInside3p::p1() const { return m_first->p1(); }
QPointF ZMeasurementCircleInside3p::p2() const { return m_first->p2(); }
QPointF ZMeasurementCircleInside3p::p3() const { return m_first->p3(); }
QPointF ZMeasurementCircleInside3p::p4() const { return m_p4; }

CircleP3Data ZMeasurementCircleInside3p::circle3p1Data() const
{
    return m_first->data();
}

void ZMeasurementCircleInside3p::setP1(const QPointF &p) { assign({p, p2(), p3()}, m_p4); }
void ZMeasurementCircleInside3p::setP2(const QPointF &p) { assign({p1(), p, p3()}, m_p4); }
void ZMeasurementCircleInside3p::setP3(const QPointF &p) { assign({p1(), p2(), p}, m_p4); }
void ZMeasurementCircleInside3p::setP4(const QPointF &p) { assign(circle3p1Data(), p); }

void ZMeasurementCircleInside3p::setCircle1Data(CircleP3Data data)
{
    assign(data, m_p4);
}

void ZMeasurementCircleInside3p::assign(const CircleP3Data &first, const QPointF &p4)
{
    // A copy of the first circle's points, needed before setData() replaces them, or the
    // comparisons would find no change.
    const CircleP3Data old = circle3p1Data();
    const bool c1 = !ZMExact::same(first.p1, old.p1);
    const bool c2 = !ZMExact::same(first.p2, old.p2);
    const bool c3 = !ZMExact::same(first.p3, old.p3);
    const bool c4 = !ZMExact::same(p4, m_p4);
    if (!c1 && !c2 && !c3 && !c4)
        return;
    // p4 is set ahead of the circles so that slots run by their signals read it together with the
    // new data.
    m_p4 = p4;
    m_first->setData(first);
    // The second radius from p1's side of the centre: the absolute centre
    // far from the origin has lost the digits a small ring needs.
    const ZMCircleMath::Circle c = ZMCircleMath::byThreePoints(first.p1, first.p2, first.p3);
    // The centre comes from the updated first circle, the radius from c.offset, the centre
    // relative to p1. With (0,0), (4,0), (0,4) and p4 (2,3) the offset is (2,2), the difference
    // (0,1) and the second radius 1.
    m_second->setCircle(m_first->center(), ZMCircleMath::length((p4 - first.p1) - c.offset));
    if (c1)
        emit p1Changed(first.p1);
    if (c2)
        emit p2Changed(first.p2);
    if (c3)
        emit p3Changed(first.p3);
    if (c4)
        emit p4Changed(p4);
    emit geometryUpdated();
}

QPolygonF ZMeasurementCircleInside3p::definingPoints() const
{
    return QPolygonF({p1(), p2(), p3(), m_p4});
}

void ZMeasurementCircleInside3p::setDefiningPoints(const QPolygonF &points)
{
    // Takes the points in the order of definingPoints(), p4 last; a polygon of another size
    // changes nothing.
    if (points.size() == 4)
        assign({points.at(0), points.at(1), points.at(2)}, points.at(3));
}
