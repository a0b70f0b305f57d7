#include "ZMeasurementPolygon.h"

#include "ZMValue_p.h"

#include <QtCore/QLineF>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct Edge
{
    QPointF from;
    QPointF to;
    double xMin;
    double xMax;
};

double cross(const QPointF &a, const QPointF &b)
{
    return a.x() * b.y() - a.y() * b.x();
}

// Whether two edges meet anywhere, generously: a false alarm costs only
// time, a missed meeting a wrong area. Where they cross at one point, its
// x is appended to xs.
bool meet(const Edge &e, const Edge &f, std::vector<double> &xs)
{
    if (std::max(std::min(e.from.y(), e.to.y()), std::min(f.from.y(), f.to.y()))
        > std::min(std::max(e.from.y(), e.to.y()), std::max(f.from.y(), f.to.y())))
        return false;
    const QPointF d = e.to - e.from;
    const QPointF g = f.to - f.from;
    const QPointF w = f.from - e.from;
    const double denom = cross(d, g);
    constexpr double slack = 1e-9;
    if (denom != 0.0) {
        const double t = cross(w, g) / denom;
        const double u = cross(w, d) / denom;
        if (t < -slack || t > 1.0 + slack || u < -slack || u > 1.0 + slack)
            return false;
        xs.push_back(e.from.x() + std::clamp(t, 0.0, 1.0) * d.x());
        return true;
    }
    // Parallel: they meet only when on one line with overlapping extents,
    // and then every meeting point is some edge's end, already an event.
    if (cross(d, w) != 0.0 && cross(g, w) != 0.0)
        return false;
    return std::max(e.xMin, f.xMin) <= std::min(e.xMax, f.xMax);
}

double yAt(const Edge &e, double x)
{
    if (x == e.from.x())
        return e.from.y();
    if (x == e.to.x())
        return e.to.y();
    return e.from.y() + (e.to.y() - e.from.y()) * ((x - e.from.x()) / (e.to.x() - e.from.x()));
}

// The area the polygon covers under the non-zero winding rule, the rule it
// is filled with on screen: a self-crossing outline counts every covered
// place once, however often or in whichever sense it is wound. Points are
// taken relative to the first one, so far from the origin no digits are
// lost.
double filledArea(const QPolygonF &polygon)
{
    const qsizetype n = polygon.size();
    if (n < 3)
        return 0.0;
    const QPointF origin = polygon.first();
    std::vector<Edge> edges;
    edges.reserve(size_t(n));
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF a = polygon.at(i) - origin;
        const QPointF b = polygon.at((i + 1) % n) - origin;
        edges.push_back({a, b, std::min(a.x(), b.x()), std::max(a.x(), b.x())});
    }

    // Where edges meet other than at their shared corner. None: a simple
    // polygon, whose shoelace area is the filled one.
    std::vector<size_t> byLeft(edges.size());
    for (size_t i = 0; i < byLeft.size(); ++i)
        byLeft[i] = i;
    std::sort(byLeft.begin(), byLeft.end(), [&](size_t a, size_t b) { return edges[a].xMin < edges[b].xMin; });
    std::vector<double> xs;
    bool selfTouching = false;
    for (size_t i = 0; i < byLeft.size(); ++i) {
        const size_t e = byLeft[i];
        for (size_t j = i + 1; j < byLeft.size() && edges[byLeft[j]].xMin <= edges[e].xMax; ++j) {
            const size_t f = byLeft[j];
            const size_t gap = e > f ? e - f : f - e;
            if (gap == 1 || gap == edges.size() - 1)
                continue; // neighbours share a corner
            selfTouching = meet(edges[e], edges[f], xs) || selfTouching;
        }
    }
    if (!selfTouching) {
        double twice = 0.0;
        for (const Edge &e : edges)
            twice += cross(e.from, e.to);
        return std::abs(twice) / 2.0;
    }

    // Vertical slabs between consecutive corner and crossing abscissae: no
    // two edges cross inside a slab, so there the edges are ordered from
    // bottom to top, and between two neighbours the winding number is
    // constant; where it is not zero the trapezoid between them is filled.
    for (const Edge &e : edges)
        xs.push_back(e.from.x());
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());

    struct Piece
    {
        double left;
        double right;
        int direction;
    };
    std::vector<size_t> active;
    std::vector<Piece> pieces;
    size_t next = 0;
    double area = 0.0;
    for (size_t k = 0; k + 1 < xs.size(); ++k) {
        const double x0 = xs[k];
        const double x1 = xs[k + 1];
        active.erase(std::remove_if(active.begin(), active.end(), [&](size_t e) { return edges[e].xMax <= x0; }),
                     active.end());
        while (next < byLeft.size() && edges[byLeft[next]].xMin <= x0) {
            const Edge &e = edges[byLeft[next]];
            if (e.xMax > x0)
                active.push_back(byLeft[next]);
            ++next;
        }
        pieces.clear();
        for (size_t e : active)
            pieces.push_back({yAt(edges[e], x0), yAt(edges[e], x1), edges[e].to.x() > edges[e].from.x() ? 1 : -1});
        std::sort(pieces.begin(), pieces.end(),
                  [](const Piece &a, const Piece &b) { return a.left + a.right < b.left + b.right; });
        int winding = 0;
        for (size_t i = 0; i + 1 < pieces.size(); ++i) {
            winding += pieces[i].direction;
            if (winding != 0)
                area += (x1 - x0) * ((pieces[i + 1].left - pieces[i].left) + (pieces[i + 1].right - pieces[i].right))
                    / 2.0;
        }
    }
    return area;
}

} // namespace

ZMeasurementPolygon::ZMeasurementPolygon() = default;

ZMeasurementPolygon::~ZMeasurementPolygon() = default;

QPolygonF ZMeasurementPolygon::polygon() const
{
    return points();
}

void ZMeasurementPolygon::setPolygon(const QPolygonF &polygon)
{
    setPoints(polygon);
}

double ZMeasurementPolygon::perimeter() const
{
    const QPolygonF p = points();
    if (p.size() < 2)
        return 0.0;
    double sum = 0.0;
    for (qsizetype i = 0; i < p.size(); ++i)
        sum += QLineF(p.at(i), p.at((i + 1) % p.size())).length();
    return sum;
}

double ZMeasurementPolygon::area() const
{
    return filledArea(points());
}

QVariant ZMeasurementPolygon::legendValue(const QString &key) const
{
    const bool finite = ZMValue::finite(points());
    if (key == QLatin1String("perimeter"))
        return ZMValue::of(finite, perimeter());
    if (key == QLatin1String("area"))
        return ZMValue::of(finite, area());
    return ZMeasurementPointsList::legendValue(key);
}

void ZMeasurementPolygon::pointsUpdated(const QPolygonF &points)
{
    emit polygonChanged(points);
}
