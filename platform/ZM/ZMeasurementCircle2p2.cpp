/*
 * Presents two diameter-defined circles as one measurement with points p1 to p4. The points live
 * in the two ZMeasurementCircle2p objects and are read back from there, so no second copy has to
 * be kept in step. A single-point setter fills in the other three and goes through setCore(),
 * which updates both circles before it signals.
 */
#include "ZMeasurementCircle2p2.h"

#include "ZMExact_p.h"

ZMeasurementCircle2p2::ZMeasurementCircle2p2()
    : ZMeasurementCircle2p2(QSharedPointer<ZMeasurementCircle2p>::create(),
                            QSharedPointer<ZMeasurementCircle2p>::create())
{
}

// The public constructor delegates here so that the base and the typed members share the same two
// circles; the base is initialised before m_first and m_second exist.
ZMeasurementCircle2p2::ZMeasurementCircle2p2(QSharedPointer<ZMeasurementCircle2p> first,
                                             QSharedPointer<ZMeasurementCircle2p> second)
    : ZMeasurementTwoCircle(first, second), m_first(first), m_second(second)
{
}

ZMeasurementCircle2p2::~ZMeasurementCircle2p2() = default;

QPointF ZMeasurementCircle2p2::p1() const { return m_first->p1(); }
QPointF ZMeasurementCircle2p2::p2() const { return m_first->p2(); }
QPointF ZMeasurementCircle2p2::p3() const { return m_second->p1(); }
QPointF ZMeasurementCircle2p2::p4() const { return m_second->p2(); }

ZMeasurementCircle2p2::CircleData ZMeasurementCircle2p2::core() const
{
    return {p1(), p2(), p3(), p4()};
}

void ZMeasurementCircle2p2::setCore(const CircleData &data)
{
    // Copied before the circles are written, since afterwards core() would return the new points
    // and no change would show.
    const CircleData old = core();
    const bool c[4] = {!ZMExact::same(data.p1, old.p1), !ZMExact::same(data.p2, old.p2),
                       !ZMExact::same(data.p3, old.p3), !ZMExact::same(data.p4, old.p4)};
    if (!c[0] && !c[1] && !c[2] && !c[3])
        return;
    // Both circles are written before the point signals below, so a p1Changed listener already
    // reads the new p3 and p4.
    m_first->setPoints(data.p1, data.p2);
    m_second->setPoints(data.p3, data.p4);
    if (c[0])
        emit p1Changed(data.p1);
    if (c[1])
        emit p2Changed(data.p2);
    if (c[2])
        emit p3Changed(data.p3);
    if (c[3])
        emit p4Changed(data.p4);
    emit geometryUpdated();
}

void ZMeasurementCircle2p2::setP1(const QPointF &p) { setCore({p, p2(), p3(), p4()}); }
void ZMeasurementCircle2p2::setP2(const QPointF &p) { setCore({p1(), p, p3(), p4()}); }
void ZMeasurementCircle2p2::setP3(const QPointF &p) { setCore({p1(), p2(), p, p4()}); }
void ZMeasurementCircle2p2::setP4(const QPointF &p) { setCore({p1(), p2(), p3(), p}); }

QPolygonF ZMeasurementCircle2p2::definingPoints() const
{
    return QPolygonF({p1(), p2(), p3(), p4()});
}

void ZMeasurementCircle2p2::setDefiningPoints(const QPolygonF &points)
{
    if (points.size() == 4)
        setCore({points.at(0), points.at(1), points.at(2), points.at(3)});
}
