#include "ZMeasurementAngle4P.h"

#include "ZMExact_p.h"
#include "ZMPointChanges_p.h"
#include "ZMValue_p.h"

#include <cmath>

namespace {

// The end of line nearer to p, joined to p.
QLineF toPoint(const QLineF &line, const QPointF &p)
{
    // For the line (0, 0) to (10, 0) and p at (14, 0) the lengths are 14 and 4, so the result runs
    // from (10, 0) to (14, 0). A tie goes to the first end.
    const QLineF from1(line.p1(), p);
    const QLineF from2(line.p2(), p);
    return from1.length() <= from2.length() ? from1 : from2;
}

} // namespace

ZMeasurementAngle4P::ZMeasurementAngle4P() = default;

ZMeasurementAngle4P::~ZMeasurementAngle4P() = default;

QPointF ZMeasurementAngle4P::a() const { return m_p[0]; }
QPointF ZMeasurementAngle4P::b() const { return m_p[1]; }
QPointF ZMeasurementAngle4P::c() const { return m_p[2]; }
QPointF ZMeasurementAngle4P::d() const { return m_p[3]; }

QLineF ZMeasurementAngle4P::line1() const
{
    return QLineF(m_p[0], m_p[1]);
}

QLineF ZMeasurementAngle4P::line2() const
{
    return QLineF(m_p[2], m_p[3]);
}

ZMeasurementAngle4P::ConstructionGeometry ZMeasurementAngle4P::constructionGeometry() const
{
    ConstructionGeometry g;
    const QLineF l1 = line1();
    const QLineF l2 = line2();
    // The untouched result has null lines and hasIntersection false, which is how callers learn
    // that there is nothing to draw.
    if (!(l1.length() > 0.0) || !(l2.length() > 0.0))
        return g;
    QPointF x;
    // Bounded and unbounded intersections are both accepted, since the lines may cross beyond
    // their ends. The finite check rejects a crossing point whose coordinates overflowed.
    if (l1.intersects(l2, &x) == QLineF::NoIntersection || !qIsFinite(x.x()) || !qIsFinite(x.y()))
        return g;
    g.intersection = x;
    g.hasIntersection = true;
    g.constructionLine1 = toPoint(l1, x);
    g.constructionLine2 = toPoint(l2, x);
    return g;
}

double ZMeasurementAngle4P::value() const
{
    if (!ZMValue::finite({m_p[0], m_p[1], m_p[2], m_p[3]}))
        return std::nan("");
    const QLineF l1 = line1();
    const QLineF l2 = line2();
    if (!(l1.length() > 0.0) || !(l2.length() > 0.0))
        return 0.0;
    const double v = l1.angleTo(l2);
    // Folds the counter-clockwise angle into 0 to 180. With directions 0 and 30 degrees the result
    // is 30; reversing the first line gives 180 and 30, for which angleTo() returns 210, and the
    // result is 150.
    return v > 180.0 ? 360.0 - v : v;
}

void ZMeasurementAngle4P::setA(const QPointF &p) { setAll(p, m_p[1], m_p[2], m_p[3]); }
void ZMeasurementAngle4P::setB(const QPointF &p) { setAll(m_p[0], p, m_p[2], m_p[3]); }
void ZMeasurementAngle4P::setC(const QPointF &p) { setAll(m_p[0], m_p[1], p, m_p[3]); }
void ZMeasurementAngle4P::setD(const QPointF &p) { setAll(m_p[0], m_p[1], m_p[2], p); }

void ZMeasurementAngle4P::setAll(const QPointF &a, const QPointF &b, const QPointF &c, const QPointF &d)
{
    const QPointF next[4] = {a, b, c, d};
    const ZMPointChanges<4> changes(m_p, next);
    if (!changes.any())
        return;
    for (int i = 0; i < 4; ++i)
        m_p[i] = next[i];
    changes.emitChanged(this, &ZMeasurementAngle4P::aChanged, &ZMeasurementAngle4P::bChanged,
                        &ZMeasurementAngle4P::cChanged, &ZMeasurementAngle4P::dChanged);
    emit geometryUpdated();
}

QRectF ZMeasurementAngle4P::boundingRect() const
{
    // Covers the four measured points only; the intersection and the construction lines can lie
    // outside it.
    return ZMExact::pointsRect({m_p[0], m_p[1], m_p[2], m_p[3]});
}

QVariant ZMeasurementAngle4P::legendValue(const QString &key) const
{
    if (key == QLatin1String("angle"))
        return ZMValue::of(value());
    return ZMeasurement::legendValue(key);
}

void ZMeasurementAngle4P::applyTransform(const QTransform &t)
{
    setAll(t.map(m_p[0]), t.map(m_p[1]), t.map(m_p[2]), t.map(m_p[3]));
}

QVariant ZMeasurementAngle4P::geometryState() const
{
    return QVariant::fromValue(QPolygonF({m_p[0], m_p[1], m_p[2], m_p[3]}));
}

void ZMeasurementAngle4P::setGeometryState(const QVariant &state)
{
    // Needs exactly four points, in the order geometryState() wrote them; anything else leaves the
    // geometry as it is.
    const QPolygonF p = state.value<QPolygonF>();
    if (p.size() == 4)
        setAll(p.at(0), p.at(1), p.at(2), p.at(3));
}
