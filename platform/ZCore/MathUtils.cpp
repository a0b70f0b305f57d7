/*
 * Finds the shortest connection between two polygon outlines and rounds integers to multiples of a
 * step. The outline search splits both polygons into edges and keeps the closest pair of points
 * over all edge pairs, so its cost grows with the product of the edge counts.
 */
#include "MathUtils.h"

#include <QtCore/QList>

#include <cmath>
#include <limits>

namespace {

QPointF closestOnSegment(const QPointF &p, const QLineF &s)
{
    const QPointF d = s.p2() - s.p1();
    const double len2 = QPointF::dotProduct(d, d);
    // A zero-length segment would divide by zero below.
    if (len2 <= 0.0)
        return s.p1();
    // The projection's position along the segment, clamped to its ends: for p (3,4) and the
    // segment (0,0)-(10,0), t is 30 / 100 = 0.3 and the result (3,0).
    double t = QPointF::dotProduct(p - s.p1(), d) / len2;
    t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    return s.p1() + d * t;
}

// Squared distances order the same way as distances and save the square root.
double dist2(const QPointF &a, const QPointF &b)
{
    const QPointF d = a - b;
    return QPointF::dotProduct(d, d);
}

QList<QLineF> edges(const QPolygonF &polygon)
{
    QList<QLineF> result;
    const int n = int(polygon.size());
    if (n == 1) {
        result.append(QLineF(polygon.first(), polygon.first()));
        return result;
    }
    for (int i = 0; i + 1 < n; ++i)
        result.append(QLineF(polygon.at(i), polygon.at(i + 1)));
    // Closes the ring unless the last point already repeats the first; for two points a closing
    // edge would only retrace the segment.
    if (n > 2 && polygon.first() != polygon.last())
        result.append(QLineF(polygon.last(), polygon.first()));
    return result;
}

} // namespace

namespace MathUtils {

QLineF findArrowLine(QPolygonF from, QPolygonF to)
{
    if (from.isEmpty() || to.isEmpty())
        return QLineF();

    const QList<QLineF> a = edges(from);
    const QList<QLineF> b = edges(to);
    double best = std::numeric_limits<double>::infinity();
    QLineF result;
    auto consider = [&](const QPointF &onFrom, const QPointF &onTo) {
        const double d = dist2(onFrom, onTo);
        if (d < best) {
            best = d;
            result = QLineF(onFrom, onTo);
        }
    };

    for (const QLineF &ea : a) {
        for (const QLineF &eb : b) {
            QPointF cross;
            if (ea.length() > 0 && eb.length() > 0
                && ea.intersects(eb, &cross) == QLineF::BoundedIntersection) {
                consider(cross, cross);
                continue;
            }
            // When two segments do not cross, a shortest connection touches an end point of at
            // least one, so four end point tests suffice. They also cover parallel overlaps and
            // single points.
            consider(ea.p1(), closestOnSegment(ea.p1(), eb));
            consider(ea.p2(), closestOnSegment(ea.p2(), eb));
            consider(closestOnSegment(eb.p1(), ea), eb.p1());
            consider(closestOnSegment(eb.p2(), ea), eb.p2());
        }
    }
    return result;
}

qint64 roundIntegerValueToNearest(qint64 value, qint64 step)
{
    if (step <= 0)
        return value;
    // Floor division: value = q * step + r with 0 <= r < step.
    qint64 q = value / step;
    qint64 r = value % step;
    // C++ division truncates toward zero, so negative remainders are shifted: -7 with step 5 gives
    // q -1, r -2, which become q -2, r 3, and the result is -5.
    if (r < 0) {
        r += step;
        --q;
    }
    // r >= step - r compares 2 r with step without overflowing.
    const bool up = r >= step - r;
    qint64 rounded = 0;
    // For the largest qint64 and step 10, the multiple ending in 810 overflows, so the one ending
    // in 800 is returned.
    if (!__builtin_mul_overflow(up ? q + 1 : q, step, &rounded))
        return rounded;
    // The nearest multiple lies beyond the range; the other one fits.
    return up ? q * step : (q + 1) * step;
}

} // namespace MathUtils
