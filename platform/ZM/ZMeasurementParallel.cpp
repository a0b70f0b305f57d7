/*
 * Measures the distance between two lines along a jumper square to the second one. The setters,
 * transforms and restored states build a full ZMParallelCore and pass it to setCore(), which
 * stores it, signals the parts that changed and ends with geometryUpdated(). Jumper, extensions
 * and distance are not stored: constructionGeometry() derives them from the core on each call.
 */
#include "ZMeasurementParallel.h"

#include "ZMExact_p.h"
#include "ZMValue_p.h"

#include <cmath>

namespace {

// The foot of the perpendicular from p onto the infinite line through l.
QPointF foot(const QLineF &l, const QPointF &p, double *t)
{
    // t receives the foot's place along l, 0 at its p1 and 1 at its p2, and may lie outside that
    // range. For l from (0, 0) to (10, 0) and p at (15, 4) the dot product is 150 and len2 is 100,
    // so t is 1.5 and the foot (15, 0).
    const QPointF d = l.p2() - l.p1();
    const double len2 = QPointF::dotProduct(d, d);
    // Without a usable length there is no direction to project on, so l's first point stands in
    // for the foot.
    if (!(len2 > 0.0) || !std::isfinite(len2)) {
        *t = 0.0;
        return l.p1();
    }
    *t = QPointF::dotProduct(p - l.p1(), d) / len2;
    return l.p1() + d * *t;
}

// l lengthened (or kept) to reach the projections of a and b.
QLineF cover(const QLineF &l, const QPointF &a, const QPointF &b)
{
    double ta = 0.0, tb = 0.0;
    foot(l, a, &ta);
    foot(l, b, &tb);
    // 0 and 1 take part so that the line is not shortened: ta = -0.5 and tb = 0.4 give the range
    // -0.5 to 1.
    const double lo = std::min({0.0, ta, tb});
    const double hi = std::max({1.0, ta, tb});
    return QLineF(l.pointAt(lo), l.pointAt(hi));
}

// From l's nearer end to p when p (on l's line at parameter t) is off l.
QLineF extension(const QLineF &l, const QPointF &p, double t)
{
    // With l from (0, 0) to (10, 0), t = 1.5 and p at (15, 0), the result runs from (10, 0) to
    // (15, 0).
    if (t < 0.0)
        return QLineF(l.p1(), p);
    if (t > 1.0)
        return QLineF(l.p2(), p);
    return QLineF(p, p);
}

} // namespace

ZMeasurementParallel::ZMeasurementParallel() : ZClassHasNotches(ZM::NoNotch, ZM::NoNotch, 10.0)
{
    qRegisterMetaType<ZMParallelCore>();
}

ZMeasurementParallel::~ZMeasurementParallel() = default;

QPointF ZMeasurementParallel::p1() const { return m_core.p1; }
QPointF ZMeasurementParallel::p2() const { return m_core.p2; }
QPointF ZMeasurementParallel::p3() const { return m_core.p3; }
QPointF ZMeasurementParallel::p4() const { return m_core.p4; }

double ZMeasurementParallel::jumperOffset() const
{
    return m_core.jumperOffset;
}

QLineF ZMeasurementParallel::line1() const
{
    return QLineF(m_core.p1, m_core.p2);
}

QLineF ZMeasurementParallel::line2() const
{
    return QLineF(m_core.p3, m_core.p4);
}

ZMeasurementParallel::ConstructionGeometry ZMeasurementParallel::constructionGeometry() const
{
    ConstructionGeometry g;
    const QLineF l1 = line1();
    const QLineF l2 = line2();
    g.guide = l1;
    g.constructionLine1 = cover(l1, l2.p1(), l2.p2());
    g.constructionLine2 = cover(l2, l1.p1(), l1.p2());
    // The offset is a fraction of the first line, not a length: 0.25 on a line from (0, 0) to (8,
    // 0) starts the jumper at (2, 0), and a value above 1 starts it beyond p2.
    const QPointF start = l1.pointAt(m_core.jumperOffset);
    double t2 = 0.0;
    const QPointF end = foot(l2, start, &t2);
    g.jumper = QLineF(start, end);
    g.distance = g.jumper.length();
    g.extension1 = extension(l1, start, m_core.jumperOffset);
    g.extension2 = extension(l2, end, t2);
    return g;
}

ZMParallelCore ZMeasurementParallel::core() const
{
    return m_core;
}

void ZMeasurementParallel::setCore(const ZMParallelCore &core)
{
    ZMParallelCore c = core;
    // Only the offset is replaced; the points of the same core are still taken. A NaN would differ
    // from itself in the comparison below and signal on every call.
    if (!std::isfinite(c.jumperOffset))
        c.jumperOffset = m_core.jumperOffset;
    const bool c1 = !ZMExact::same(c.p1, m_core.p1);
    const bool c2 = !ZMExact::same(c.p2, m_core.p2);
    const bool c3 = !ZMExact::same(c.p3, m_core.p3);
    const bool c4 = !ZMExact::same(c.p4, m_core.p4);
    const bool cj = c.jumperOffset != m_core.jumperOffset;
    if (!c1 && !c2 && !c3 && !c4 && !cj)
        return;
    // Stored whole before the first signal, so a slot reading the shape sees the new points
    // together. The flags had to be taken earlier, while m_core still held the old values.
    m_core = c;
    if (c1)
        emit p1Changed(c.p1);
    if (c2)
        emit p2Changed(c.p2);
    if (c3)
        emit p3Changed(c.p3);
    if (c4)
        emit p4Changed(c.p4);
    if (cj)
        emit jumperOffsetChanged(c.jumperOffset);
    emit geometryUpdated();
}

void ZMeasurementParallel::setP(const QPointF &p1, const QPointF &p2, const QPointF &p3, const QPointF &p4)
{
    setCore({p1, p2, p3, p4, m_core.jumperOffset});
}

void ZMeasurementParallel::setP1(const QPointF &p) { setP(p, m_core.p2, m_core.p3, m_core.p4); }
void ZMeasurementParallel::setP2(const QPointF &p) { setP(m_core.p1, p, m_core.p3, m_core.p4); }
void ZMeasurementParallel::setP3(const QPointF &p) { setP(m_core.p1, m_core.p2, p, m_core.p4); }
void ZMeasurementParallel::setP4(const QPointF &p) { setP(m_core.p1, m_core.p2, m_core.p3, p); }

void ZMeasurementParallel::setJumperOffset(double offset)
{
    ZMParallelCore c = m_core;
    c.jumperOffset = offset;
    setCore(c);
}

QRectF ZMeasurementParallel::boundingRect() const
{
    // Covers the four points only; a jumper or an extension that reaches past them is not
    // included.
    return ZMExact::pointsRect({m_core.p1, m_core.p2, m_core.p3, m_core.p4});
}

QVariant ZMeasurementParallel::legendValue(const QString &key) const
{
    if (key == QLatin1String("distance") || key == QLatin1String("length"))
        return ZMValue::of(ZMValue::finite({m_core.p1, m_core.p2, m_core.p3, m_core.p4}),
                           constructionGeometry().distance);
    return ZMeasurement::legendValue(key);
}

void ZMeasurementParallel::applyTransform(const QTransform &t)
{
    // The offset stays as it is: being a fraction, it keeps its place along the line under an
    // affine transform.
    setP(t.map(m_core.p1), t.map(m_core.p2), t.map(m_core.p3), t.map(m_core.p4));
}

QVariant ZMeasurementParallel::geometryState() const
{
    return QVariant::fromValue(m_core);
}

void ZMeasurementParallel::setGeometryState(const QVariant &state)
{
    // A state that cannot be read as a core leaves the shape unchanged.
    if (state.canConvert<ZMParallelCore>())
        setCore(state.value<ZMParallelCore>());
}

void ZMeasurementParallel::notchChanged(Notch which)
{
    switch (which) {
    case Notch::Begin: emit beginNotchChanged(beginNotch()); break;
    case Notch::End: emit endNotchChanged(endNotch()); break;
    case Notch::Size: emit notchSizeChanged(notchSize()); break;
    }
}

void ZMeasurementParallel::notchGeometryChanged()
{
    emit geometryUpdated();
}
