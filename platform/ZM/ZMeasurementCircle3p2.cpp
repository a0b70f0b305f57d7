#include "ZMeasurementCircle3p2.h"

#include "ZMPointChanges_p.h"

ZMeasurementCircle3p2::ZMeasurementCircle3p2()
    : ZMeasurementCircle3p2(QSharedPointer<ZMeasurementCircle3p>::create(),
                            QSharedPointer<ZMeasurementCircle3p>::create())
{
}

// Hands the same two circles to the base and to the typed members; the default constructor creates
// them and delegates here, as the base is initialised before the members.
ZMeasurementCircle3p2::ZMeasurementCircle3p2(QSharedPointer<ZMeasurementCircle3p> first,
                                             QSharedPointer<ZMeasurementCircle3p> second)
    : ZMeasurementTwoCircle(first, second), m_first(first), m_second(second)
{
}

ZMeasurementCircle3p2::~ZMeasurementCircle3p2() = default;

QPointF ZMeasurementCircle3p2::p1() const { return m_first->p1(); }
QPointF ZMeasurementCircle3p2::p2() const { return m_first->p2(); }
QPointF ZMeasurementCircle3p2::p3() const { return m_first->p3(); }
QPointF ZMeasurementCircle3p2::p4() const { return m_second->p1(); }
QPointF ZMeasurementCircle3p2::p5() const { return m_second->p2(); }
QPointF ZMeasurementCircle3p2::p6() const { return m_second->p3(); }

CircleP3Data ZMeasurementCircle3p2::circle1Data() const
{
    return m_first->data();
}

CircleP3Data ZMeasurementCircle3p2::circle2Data() const
{
    return m_second->data();
}

void ZMeasurementCircle3p2::setP1(const QPointF &p) { assign({p, p2(), p3()}, circle2Data()); }
void ZMeasurementCircle3p2::setP2(const QPointF &p) { assign({p1(), p, p3()}, circle2Data()); }
void ZMeasurementCircle3p2::setP3(const QPointF &p) { assign({p1(), p2(), p}, circle2Data()); }
// p4 to p6 are the second circle's own p1 to p3, so the first circle's data is passed on as it
// stands.
void ZMeasurementCircle3p2::setP4(const QPointF &p) { assign(circle1Data(), {p, p5(), p6()}); }
void ZMeasurementCircle3p2::setP5(const QPointF &p) { assign(circle1Data(), {p4(), p, p6()}); }
void ZMeasurementCircle3p2::setP6(const QPointF &p) { assign(circle1Data(), {p4(), p5(), p}); }

void ZMeasurementCircle3p2::setCircle1Data(const CircleP3Data &data)
{
    assign(data, circle2Data());
}

void ZMeasurementCircle3p2::setCircle2Data(const CircleP3Data &data)
{
    assign(circle1Data(), data);
}

void ZMeasurementCircle3p2::assign(const CircleP3Data &first, const CircleP3Data &second)
{
    const QPointF before[6] = {p1(), p2(), p3(), p4(), p5(), p6()};
    const QPointF after[6] = {first.p1, first.p2, first.p3, second.p1, second.p2, second.p3};
    const ZMPointChanges<6> changes(before, after);
    if (!changes.any())
        return;
    m_first->setData(first);
    m_second->setData(second);
    changes.emitChanged(this, &ZMeasurementCircle3p2::p1Changed, &ZMeasurementCircle3p2::p2Changed,
                        &ZMeasurementCircle3p2::p3Changed, &ZMeasurementCircle3p2::p4Changed,
                        &ZMeasurementCircle3p2::p5Changed, &ZMeasurementCircle3p2::p6Changed);
    emit geometryUpdated();
}

QPolygonF ZMeasurementCircle3p2::definingPoints() const
{
    return QPolygonF({p1(), p2(), p3(), p4(), p5(), p6()});
}

void ZMeasurementCircle3p2::setDefiningPoints(const QPolygonF &points)
{
    // The polygon must come in the order definingPoints() writes; any count but six is ignored.
    if (points.size() == 6)
        assign({points.at(0), points.at(1), points.at(2)}, {points.at(3), points.at(4), points.at(5)});
}
