#pragma once

// How the circle kinds derive their circle from their points.

#include <QtCore/QLineF>
#include <QtCore/QPointF>

#include <algorithm>
#include <cmath>

namespace ZMCircleMath {

struct Circle
{
    QPointF center;
    double radius = 0.0;
};

// The circle with the segment p1-p2 as its diameter.
inline Circle byDiameter(const QPointF &p1, const QPointF &p2)
{
    const double r = QLineF(p1, p2).length() / 2.0;
    return {(p1 + p2) / 2.0, std::isfinite(r) ? r : 0.0};
}

// The circle through three points. Where they do not fix one (collinear or
// coincident points), the circle on the farthest pair as diameter.
inline Circle byThreePoints(const QPointF &a, const QPointF &b, const QPointF &c)
{
    const double d = 2.0 * (a.x() * (b.y() - c.y()) + b.x() * (c.y() - a.y()) + c.x() * (a.y() - b.y()));
    const double scale = std::max({QLineF(a, b).length(), QLineF(b, c).length(), QLineF(a, c).length()});
    if (std::abs(d) > 1e-12 * scale * scale && std::isfinite(d)) {
        const double a2 = a.x() * a.x() + a.y() * a.y();
        const double b2 = b.x() * b.x() + b.y() * b.y();
        const double c2 = c.x() * c.x() + c.y() * c.y();
        const QPointF centre((a2 * (b.y() - c.y()) + b2 * (c.y() - a.y()) + c2 * (a.y() - b.y())) / d,
                             (a2 * (c.x() - b.x()) + b2 * (a.x() - c.x()) + c2 * (b.x() - a.x())) / d);
        const double r = QLineF(centre, a).length();
        if (std::isfinite(centre.x()) && std::isfinite(centre.y()) && std::isfinite(r))
            return {centre, r};
    }
    const double ab = QLineF(a, b).length();
    const double bc = QLineF(b, c).length();
    const double ac = QLineF(a, c).length();
    if (ab >= bc && ab >= ac)
        return byDiameter(a, b);
    if (bc >= ac)
        return byDiameter(b, c);
    return byDiameter(a, c);
}

} // namespace ZMCircleMath
