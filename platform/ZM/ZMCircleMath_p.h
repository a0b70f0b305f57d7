#pragma once

// How the circle kinds derive their circle from their points. The work is
// done relative to the first point: absolute coordinates far from the
// origin (stage positions in micrometres) would cancel away the digits that
// carry a small circle.

#include <QtCore/QLineF>
#include <QtCore/QPointF>

#include <algorithm>
#include <cmath>

namespace ZMCircleMath {

struct Circle
{
    QPointF center;
    double radius = 0.0;
    // The centre as seen from the first defining point, at full precision.
    QPointF offset;
};

inline double length(const QPointF &v)
{
    return std::hypot(v.x(), v.y());
}

// The circle with the segment p1-p2 as its diameter; the radius is left as
// computed (non-finite when the points are), for the caller to judge.
inline Circle byDiameter(const QPointF &p1, const QPointF &p2)
{
    const QPointF half = (p2 - p1) / 2.0;
    return {p1 + half, length(half), half};
}

// The circle through three points. Where they do not fix one (collinear or
// coincident points), the circle on the farthest pair as diameter.
inline Circle byThreePoints(const QPointF &a, const QPointF &b, const QPointF &c)
{
    const QPointF ab = b - a;
    const QPointF ac = c - a;
    const QPointF bc = c - b;
    const double lab = length(ab);
    const double lac = length(ac);
    const double lbc = length(bc);
    const double scale = std::max({lab, lac, lbc});
    const double d = 2.0 * (ab.x() * ac.y() - ab.y() * ac.x());
    if (std::abs(d) > 1e-12 * scale * scale && std::isfinite(d)) {
        const double ab2 = QPointF::dotProduct(ab, ab);
        const double ac2 = QPointF::dotProduct(ac, ac);
        const QPointF u((ac.y() * ab2 - ab.y() * ac2) / d, (ab.x() * ac2 - ac.x() * ab2) / d);
        const double r = length(u);
        if (std::isfinite(u.x()) && std::isfinite(u.y()) && std::isfinite(r))
            return {a + u, r, u};
    }
    if (lab >= lbc && lab >= lac)
        return byDiameter(a, b);
    if (lbc >= lac) {
        Circle circle = byDiameter(b, c);
        circle.offset = ab + circle.offset;
        return circle;
    }
    return byDiameter(a, c);
}

} // namespace ZMCircleMath
