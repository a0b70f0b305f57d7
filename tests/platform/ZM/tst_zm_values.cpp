// The values legends and reports show, checked against computations made
// here independently of the model: exact formulas in long double, chord sums
// along arcs, and a boundary integral over the split outline for filled
// polygon areas. Every shape is also measured moved far from the origin and
// turned, where its values must stay what they were.

#include <ZMeasurementAngle.h>
#include <ZMeasurementAngle4P.h>
#include <ZMeasurementArc.h>
#include <ZMeasurementCircle2p.h>
#include <ZMeasurementCircle3p.h>
#include <ZMeasurementCircle3p2.h>
#include <ZMeasurementCircleInside2p.h>
#include <ZMeasurementCircleInside3p.h>
#include <ZMeasurementEllipse.h>
#include <ZMeasurementEllipse3p.h>
#include <ZMeasurementLegendBase.h>
#include <ZMeasurementParallel.h>
#include <ZMeasurementPoint.h>
#include <ZMeasurementPolyLine.h>
#include <ZMeasurementPolygon.h>
#include <ZMeasurementRect.h>
#include <ZMeasurementSegment.h>
#include <ZMeasurementSegment3p.h>

#include <QtCore/QRandomGenerator>
#include <QtCore/QtMath>
#include <QtTest/QTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using Real = long double;

// The gap between 1 and the next double, about 2.2e-16; the tolerances for far-out shapes are
// multiples of it.
const double kEps = std::numeric_limits<double>::epsilon();
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
// One step of the grid the shapes are drawn on: every coordinate is a small
// multiple of it, so moving a shape by a round offset is exact.
const double kStep = std::ldexp(1.0, -10);

// Takes coordinates in steps, so the rows can be written in small numbers: grid(3, 1) is
// (0.0029296875, 0.0009765625), exactly. Scaling by a power of two adds no rounding of its own.
QPointF grid(double x, double y)
{
    return QPointF(x * kStep, y * kStep);
}

Real dist(const QPointF &a, const QPointF &b)
{
    // Each coordinate is widened before the subtraction, so the difference is not first rounded to
    // double.
    return std::hypot(Real(a.x()) - Real(b.x()), Real(a.y()) - Real(b.y()));
}

Real crossL(const QPointF &o, const QPointF &a, const QPointF &b)
{
    // Twice the signed area of the triangle o, a, b: positive when b lies to the left of the way
    // from o to a, with y pointing up. For (0, 0), (1, 0), (0, 1) it is 1; swapping a and b gives
    // -1.
    return (Real(a.x()) - o.x()) * (Real(b.y()) - o.y()) - (Real(a.y()) - o.y()) * (Real(b.x()) - o.x());
}

// R = abc / 4K.
Real circumradius(const QPointF &a, const QPointF &b, const QPointF &c)
{
    // crossL is 2K, hence the factor 2 for 4K. For (1, 0), (0, 1), (-1, 0) the sides multiply to 4
    // and the cross product is 2, so R = 4 / (2 * 2) = 1. The three points must not lie on one
    // line, or the divisor is zero.
    return dist(a, b) * dist(b, c) * dist(c, a) / (2 * std::abs(crossL(a, b, c)));
}

// The circumcentre by the perpendicular bisectors, in long double.
QPointF circumcentre(const QPointF &a, const QPointF &b, const QPointF &c)
{
    // The centre is solved relative to a and shifted back at the end, which keeps the squares
    // small.
    const Real bx = Real(b.x()) - a.x(), by = Real(b.y()) - a.y();
    const Real cx = Real(c.x()) - a.x(), cy = Real(c.y()) - a.y();
    // Zero when the points are collinear, so callers must pass a real triangle. For (1, 0), (0,
    // 1), (-1, 0) it is 4, which gives ux = -1 and uy = 0 and so the centre (0, 0).
    const Real d = 2 * (bx * cy - by * cx);
    const Real ux = (cy * (bx * bx + by * by) - by * (cx * cx + cy * cy)) / d;
    const Real uy = (bx * (cx * cx + cy * cy) - cx * (bx * bx + by * by)) / d;
    return QPointF(double(a.x() + ux), double(a.y() + uy));
}

Real shoelace(const QPolygonF &p)
{
    // Signed triangles from the origin, one per edge, the last edge wrapping round to the first
    // point. Overlaps and opposite loops add up or cancel: a bowtie comes out as 0. It is
    // therefore an area only for outlines that do not cross themselves. An empty outline skips the
    // loop and gives 0.
    Real twice = 0;
    for (qsizetype i = 0; i < p.size(); ++i)
        twice += crossL(QPointF(), p.at(i), p.at((i + 1) % p.size()));
    return std::abs(twice) / 2;
}

Real perimeterOf(const QPolygonF &p, bool closed)
{
    Real sum = 0;
    for (qsizetype i = 1; i < p.size(); ++i)
        sum += dist(p.at(i - 1), p.at(i));
    // The size test keeps first() and last() off an empty outline; with one point there is nothing
    // to close.
    if (closed && p.size() > 1)
        sum += dist(p.last(), p.first());
    return sum;
}

// The length of an arc of the ellipse with semi-axes a, b (arcTo
// convention) as a sum of n chords.
Real chordSum(double a, double b, double start, double span, int n)
{
    Real sum = 0;
    // The angle is the ellipse's parameter, x = a cos t and y = b sin t, not the direction seen
    // from the centre. The two agree only on a circle or on the axes.
    Real px = a * std::cos(qDegreesToRadians(Real(start)));
    Real py = b * std::sin(qDegreesToRadians(Real(start)));
    for (int i = 1; i <= n; ++i) {
        // Computed afresh from the start for each chord, so that rounding does not pile up over
        // 200000 steps. A negative span just walks the other way, since chord lengths are
        // positive.
        const Real t = qDegreesToRadians(Real(start) + Real(span) * i / n);
        const Real x = a * std::cos(t), y = b * std::sin(t);
        sum += std::hypot(x - px, y - py);
        px = x;
        py = y;
    }
    return sum;
}

// The chord sums' error falls with the square of the chord count; two of
// them extrapolate to the arc length itself.
Real chordLength(double a, double b, double start, double span)
{
    // If n chords fall short by 4E, 2n chords fall short by about E: (4(L - E) - (L - 4E)) / 3 =
    // L. The factor 4 therefore depends on the first count being exactly double the second.
    return (4 * chordSum(a, b, start, span, 200000) - chordSum(a, b, start, span, 100000)) / 3;
}

// The winding number of the closed outline about p.
int windingNumber(const QPolygonF &poly, const QPointF &p)
{
    // Counts the edges that cross the horizontal ray from p to the right: upward ones add one,
    // downward ones take one away. In the unit square traced counterclockwise only the right edge
    // counts for the middle point, so the result is 1.
    int w = 0;
    for (qsizetype i = 0; i < poly.size(); ++i) {
        const QPointF a = poly.at(i), b = poly.at((i + 1) % poly.size());
        // The lower end belongs to an edge and the upper end does not. A corner at exactly the
        // height of p is thus counted once and not twice, and horizontal edges drop out.
        if (a.y() <= p.y()) {
            // A positive cross product means that p is left of a rising edge, so the edge lies to
            // the right of p and the ray meets it.
            if (b.y() > p.y() && crossL(a, b, p) > 0)
                ++w;
        } else if (b.y() <= p.y() && crossL(a, b, p) < 0) {
            --w;
        }
    }
    return w;
}

// The area where the winding number is not zero, by Green's theorem over
// the boundary of that region: every edge is split where others cross it,
// and a piece counts (with its sense) when exactly one of its sides is
// covered.
Real windingAreaByBoundary(const QPolygonF &poly)
{
    const qsizetype n = poly.size();
    const QRectF box = poly.boundingRect();
    // How far to step off an edge to ask which side is covered. It is relative to the size of the
    // outline, so that it stays small beside its features yet well above coordinate rounding: 2e-7
    // for an outline 2 wide, even at 1e6.
    const double probe = 1e-7 * std::max(box.width(), box.height());
    Real twice = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF a = poly.at(i), b = poly.at((i + 1) % n);
        // Positions along the edge, 0 at its start and 1 at its end, with crossings added between
        // them.
        std::vector<Real> cuts = {0, 1};
        for (qsizetype j = 0; j < n; ++j) {
            if (j == i)
                continue;
            const QPointF c = poly.at(j), d = poly.at((j + 1) % n);
            // The cross product of the two directions. Zero means parallel edges or one without
            // length, where there is no single crossing to solve for. Edges lying on one another
            // are therefore not split here.
            const Real den = (Real(b.x()) - a.x()) * (Real(d.y()) - c.y()) - (Real(b.y()) - a.y()) * (Real(d.x()) - c.x());
            if (den == 0)
                continue;
            // Solves a + t(b - a) = c + u(d - c): t is the position on this edge, u on the other
            // one.
            const Real t = ((Real(c.x()) - a.x()) * (Real(d.y()) - c.y()) - (Real(c.y()) - a.y()) * (Real(d.x()) - c.x())) / den;
            const Real u = ((Real(c.x()) - a.x()) * (Real(b.y()) - a.y()) - (Real(c.y()) - a.y()) * (Real(b.x()) - a.x())) / den;
            // The ends of this edge are in the list already, so t must lie strictly inside. The
            // ends of the other edge do count, since a corner that touches this edge can change
            // what is covered. The two edges meeting there may both add the same t, which makes a
            // piece of no length and no area.
            if (t > 0 && t < 1 && u >= 0 && u <= 1)
                cuts.push_back(t);
        }
        // Crossings were found in the order of the other edges, but the pieces below need
        // neighbouring positions.
        std::sort(cuts.begin(), cuts.end());
        const QPointF dir = b - a;
        const double len = std::hypot(dir.x(), dir.y());
        // A repeated point makes an edge without direction; it bounds nothing, and the division
        // below would fail.
        if (len == 0)
            continue;
        // The edge direction turned a quarter to the left and scaled to the probe length, in the
        // same sense in which crossL is positive.
        const QPointF left(-dir.y() / len * probe, dir.x() / len * probe);
        for (size_t k = 0; k + 1 < cuts.size(); ++k) {
            const QPointF p = a + dir * double(cuts[k]);
            const QPointF q = a + dir * double(cuts[k + 1]);
            const QPointF mid = (p + q) / 2.0;
            // 1 when only the left side is covered, -1 when only the right side is, 0 when both or
            // neither are. A piece inside the region or outside it thus adds nothing.
            const int covered = int(windingNumber(poly, mid + left) != 0) - int(windingNumber(poly, mid - left) != 0);
            // The covered side is always taken as left, so the sum comes out positive whichever
            // way the outline runs. For the bowtie (0, 0), (2, 2), (2, 0), (0, 2) the edge at x =
            // 2 gives 4 and the halves of the falling diagonal give -2 and 2; the edges in line
            // with the origin give 0. The total of 4 means an area of 2.
            twice += covered * crossL(QPointF(), p, q);
        }
    }
    return twice / 2;
}

QPolygonF pentagram(double radius)
{
    QPolygonF star;
    for (int k = 0; k < 5; ++k) {
        // Steps of 144 degrees visit every second corner of a regular pentagon, starting at the
        // top. Five steps make two full turns, so the middle is wound twice.
        const double t = qDegreesToRadians(90.0 + 144.0 * k);
        star << QPointF(radius * std::cos(t), radius * std::sin(t));
    }
    return star;
}

// A kind built from its defining points (or, for the rectangle kinds, from
// the rectangle's corners and the extra numbers start and span).
QSharedPointer<ZMeasurement> build(const QString &kind, const QPolygonF &p, const QList<double> &extra = {})
{
    // The result is handed out as the base type, so the tests read it through legendValue alone.
    // The caller must pass as many points as the kind needs, because at() does not accept an index
    // beyond the end.
    if (kind == "segment") {
        auto m = QSharedPointer<ZMeasurementSegment>::create();
        m->setLine(QLineF(p.at(0), p.at(1)));
        return m;
    }
    if (kind == "segment3p") {
        auto m = QSharedPointer<ZMeasurementSegment3p>::create();
        m->setCore({p.at(0), p.at(1), p.at(2)});
        return m;
    }
    if (kind == "polyline") {
        auto m = QSharedPointer<ZMeasurementPolyLine>::create();
        m->setPolyline(p);
        return m;
    }
    if (kind == "polygon") {
        auto m = QSharedPointer<ZMeasurementPolygon>::create();
        m->setPolygon(p);
        return m;
    }
    if (kind == "angle") {
        auto m = QSharedPointer<ZMeasurementAngle>::create();
        m->setPoints(p.at(0), p.at(1), p.at(2));
        return m;
    }
    if (kind == "angle4p") {
        auto m = QSharedPointer<ZMeasurementAngle4P>::create();
        m->setAll(p.at(0), p.at(1), p.at(2), p.at(3));
        return m;
    }
    if (kind == "parallel") {
        auto m = QSharedPointer<ZMeasurementParallel>::create();
        m->setP(p.at(0), p.at(1), p.at(2), p.at(3));
        return m;
    }
    if (kind == "point") {
        auto m = QSharedPointer<ZMeasurementPoint>::create();
        m->setPoint(p.at(0));
        return m;
    }
    if (kind == "circle2p") {
        auto m = QSharedPointer<ZMeasurementCircle2p>::create();
        m->setPoints(p.at(0), p.at(1));
        return m;
    }
    if (kind == "circle3p") {
        auto m = QSharedPointer<ZMeasurementCircle3p>::create();
        m->setData({p.at(0), p.at(1), p.at(2)});
        return m;
    }
    if (kind == "circle3p2") {
        // The first three points define one circle and the last three the other.
        auto m = QSharedPointer<ZMeasurementCircle3p2>::create();
        m->setCircle1Data({p.at(0), p.at(1), p.at(2)});
        m->setCircle2Data({p.at(3), p.at(4), p.at(5)});
        return m;
    }
    if (kind == "ring2p") {
        // The first two points are the ends of the outer diameter; the third lies on the inner
        // circle.
        auto m = QSharedPointer<ZMeasurementCircleInside2p>::create();
        m->setPoints(p.at(0), p.at(1), p.at(2));
        return m;
    }
    if (kind == "ring3p") {
        // The outer circle is set first; the fourth point then fixes the inner one about the same
        // centre.
        auto m = QSharedPointer<ZMeasurementCircleInside3p>::create();
        m->setCircle1Data({p.at(0), p.at(1), p.at(2)});
        m->setP4(p.at(3));
        return m;
    }
    if (kind == "ellipse3p") {
        auto m = QSharedPointer<ZMeasurementEllipse3p>::create();
        m->setPoints(p.at(0), p.at(1), p.at(2));
        return m;
    }
    // The remaining kinds share one path: the two points are opposite corners, and the subtype is
    // chosen before the common setCore call.
    const QRectF rect(p.at(0), p.at(1));
    QSharedPointer<ZMeasurementRectBase> m;
    if (kind == "rect")
        m = QSharedPointer<ZMeasurementRect>::create();
    else if (kind == "ellipse")
        m = QSharedPointer<ZMeasurementEllipse>::create();
    else if (kind == "arc") {
        // The angles are set while the pointer still has the arc's own type. value() gives 0 for a
        // missing entry, so an arc built without extra numbers has no span.
        auto arc = QSharedPointer<ZMeasurementArc>::create();
        arc->setStartAngle(extra.value(0));
        arc->setSpanAngle(extra.value(1));
        m = arc;
    }
    // An unknown kind leaves the pointer null, and null is what the caller gets. The others start
    // unturned, with their centre as the origin of rotation.
    if (m)
        m->setCore({rect, 0.0, rect.center()});
    return m;
}

// One place to put a shape before it is measured. The name appears in the failure message, since
// all placements run within one data row.
struct Placement
{
    const char *name;
    QTransform transform;
    // How far from the origin the shape ends up: the inputs themselves carry
    // rounding of about this times the machine epsilon.
    double reach;
};

// Exact ones first (round offsets, quarter turns), then turns by an odd
// angle, near and far.
QList<Placement> placements()
{
    // A transform put together as fromTranslate().rotate() turns the shape first and then moves
    // it, so the offset itself is not turned. The quarter turn sends (x, y) to (1e6 - y, 1e6 + x),
    // without any sine or cosine to round.
    return {
        {"as placed", QTransform(), 0.0},
        {"moved to 1e5", QTransform::fromTranslate(1e5, 1e5), 1e5},
        {"moved to (1e6, -3e6)", QTransform::fromTranslate(1e6, -3e6), 3e6},
        {"moved to 1e8", QTransform::fromTranslate(1e8, 1e8), 1e8},
        {"quarter turn at 1e6", QTransform(0, 1, -1, 0, 1e6, 1e6), 1e6},
        {"turned 37 degrees", QTransform().rotate(37), 0.0},
        {"turned 37 degrees at 1e5", QTransform::fromTranslate(1e5, -1e5).rotate(37), 1e5},
    };
}

} // namespace

// Compares legend values with the reference functions above. Qt Test calls each slot ending in
// _data first to fill a table, then runs the slot of the same name once per row, where QFETCH
// reads the columns by name and type.
class TestZMValues : public QObject
{
    Q_OBJECT

private slots:
    void valuesMovedAndTurned_data();
    void valuesMovedAndTurned();
    void filledPolygonArea_data();
    void filledPolygonArea();
    void filledAreaOfRandomOutlines();
    void arcValues_data();
    void arcValues();
    void nonFiniteValuesAreAbsent_data();
    void nonFiniteValuesAreAbsent();
    void absentValueKeepsLegendPlaceholder();
};

void TestZMValues::valuesMovedAndTurned_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QPolygonF>("points");
    QTest::addColumn<QList<double>>("extra");
    QTest::addColumn<QString>("key");
    QTest::addColumn<double>("expected");
    // 0 for angles, 1 for lengths, 2 for areas: how input rounding scales.
    QTest::addColumn<int>("dimension");

    // The values must be streamed in the order and with the types of the columns above. The
    // expected value is worked out in long double and rounded to double only here.
    const auto row = [](const char *name, const QString &kind, const QPolygonF &p, const QString &key, Real expected,
                        int dimension, const QList<double> &extra = {}) {
        QTest::newRow(name) << kind << p << extra << key << double(expected) << dimension;
    };
    const Real pi = M_PI;

    // Circles through three points: a small one (about a thousandth) and a
    // unit one, neither centred on a grid point.
    const QPolygonF small3 = {grid(3, 1), grid(-2, 4), grid(-1, -3)};
    const QPolygonF unit3 = {QPointF(0.75, 0.25), QPointF(-0.5, 1), QPointF(-0.25, -0.75)};
    const Real rs = circumradius(small3[0], small3[1], small3[2]);
    const Real ru = circumradius(unit3[0], unit3[1], unit3[2]);
    row("circle3p small radius", "circle3p", small3, "radius", rs, 1);
    row("circle3p small area", "circle3p", small3, "area", pi * rs * rs, 2);
    row("circle3p small perimeter", "circle3p", small3, "perimeter", 2 * pi * rs, 1);
    row("circle3p unit radius", "circle3p", unit3, "radius", ru, 1);
    row("circle3p unit circle", "circle3p", QPolygonF({QPointF(1, 0), QPointF(0, 1), QPointF(-1, 0)}), "radius", 1, 1);

    const QPolygonF two = {QPointF(0, 0), grid(1, 3), grid(2, 4)};
    row("circle2p radius", "circle2p", two, "radius", dist(two[0], two[1]) / 2, 1);

    // Two circles through three points each.
    const QPolygonF pair = small3 + QPolygonF({grid(7, 1), grid(9, 2), grid(8, -3)});
    const Real r2 = circumradius(pair[3], pair[4], pair[5]);
    row("circle3p2 radius1", "circle3p2", pair, "radius1", rs, 1);
    row("circle3p2 radius2", "circle3p2", pair, "radius2", r2, 1);
    row("circle3p2 distance", "circle3p2", pair, "distance",
        dist(circumcentre(pair[0], pair[1], pair[2]), circumcentre(pair[3], pair[4], pair[5])), 1);

    // Rings: the inner circle through a fourth (third) point.
    const QPolygonF ring3 = small3 + QPolygonF({grid(0.5, 0.25)});
    const QPointF c3 = circumcentre(small3[0], small3[1], small3[2]);
    const Real inner3 = dist(c3, ring3[3]);
    row("ring3p radius", "ring3p", ring3, "radius", rs, 1);
    row("ring3p radius2", "ring3p", ring3, "radius2", inner3, 1);
    row("ring3p width", "ring3p", ring3, "width", rs - inner3, 1);
    // In grid steps the outer centre is (-0.625, 0.625), with a squared radius of 13.28125. The
    // fourth point has a squared distance of 1.40625, so the area is 11.875 pi square steps.
    row("ring3p area", "ring3p", ring3, "area", pi * (rs * rs - inner3 * inner3), 2);
    const QPolygonF ring2 = {grid(-2, 0), grid(2, 1), grid(0.5, 0)};
    // The midpoint of the diameter, (0, 0.5) in steps. The squared radii are 4.25 and 0.5, so the
    // area is 3.75 pi square steps.
    const QPointF c2 = (ring2[0] + ring2[1]) / 2;
    const Real outer2 = dist(ring2[0], ring2[1]) / 2;
    const Real inner2 = dist(c2, ring2[2]);
    row("ring2p radius2", "ring2p", ring2, "radius2", inner2, 1);
    row("ring2p area", "ring2p", ring2, "area", pi * (outer2 * outer2 - inner2 * inner2), 2);

    // The ellipse by centre, axis end and a point giving the other axis.
    const QPolygonF e3 = {QPointF(0, 0), grid(4, 3), grid(-0.6, 0.8)};
    // The axis end (4, 3) is 5 steps from the centre. The last point is at right angles to it,
    // since 4 * -0.6 + 3 * 0.8 = 0, and 1 step away, so the semi-axes are 5 and 1.
    row("ellipse3p area", "ellipse3p", e3, "area", pi * 5 * kStep * 1 * kStep, 2);

    // Polygons: a small square, a unit square (both lost far out), and a
    // concave outline.
    const double s7 = std::ldexp(1.0, -7);
    const QPolygonF square7 = {QPointF(0, 0), QPointF(s7, 0), QPointF(s7, s7), QPointF(0, s7)};
    row("polygon small square area", "polygon", square7, "area", Real(s7) * s7, 2);
    row("polygon small square perimeter", "polygon", square7, "perimeter", 4 * Real(s7), 1);
    // A QPolygonF made from a rectangle repeats its first corner at the end; mid(0, 4) keeps the
    // four distinct ones.
    row("polygon unit square area", "polygon", QPolygonF(QRectF(0, 0, 1, 1)).mid(0, 4), "area", 1, 2);
    const QPolygonF ell = {grid(0, 0), grid(6, 0), grid(6, 2), grid(2, 2), grid(2, 5), grid(0, 5)};
    // Does not cross itself, so the shoelace sum holds: 6 by 2 plus 2 by 3 makes 18 square steps,
    // and the sides add up to 22 steps.
    row("polygon concave area", "polygon", ell, "area", shoelace(ell), 2);
    row("polygon concave perimeter", "polygon", ell, "perimeter", perimeterOf(ell, true), 1);
    // The star is ten equal triangles about its centre, each between a tip at R and a notch at R
    // cos 72 / cos 36, 36 degrees apart. Together they make 5 R^2 cos 72 tan 36, with R^2 = 16
    // square steps here; the middle counts once although it is wound twice.
    row("polygon pentagram area", "polygon", pentagram(4 * kStep), "area",
        5 * Real(16 * kStep * kStep) * std::cos(qDegreesToRadians(Real(72))) * std::tan(qDegreesToRadians(Real(36))),
        2);

    // Lines and angles.
    const QPolygonF chain = {grid(0, 0), grid(3, 4), grid(3, -1), grid(-5, 2)};
    row("polyline length", "polyline", chain, "length", perimeterOf(chain, false), 1);
    row("segment length", "segment", QPolygonF({grid(1, 2), grid(-3, 5)}), "length", 5 * kStep, 1);
    // Both legs are 5 steps long, so the expected value is a single length and not their sum of
    // 10.
    row("segment3p length", "segment3p", QPolygonF({grid(1, 2), grid(4, 6), grid(0, 9)}), "length", 5 * kStep, 1);
    // The second point is the vertex: one arm runs along x, the other along the diagonal.
    row("angle", "angle", QPolygonF({grid(4, 0), grid(0, 0), grid(2, 2)}), "angle", 45, 0);
    // The two segments do not touch; the angle is that between their directions.
    row("angle4p", "angle4p", QPolygonF({grid(0, 0), grid(4, 0), grid(1, 1), grid(1, 5)}), "angle", 90, 0);
    row("parallel distance", "parallel", QPolygonF({grid(0, 0), grid(8, 0), grid(1, 3), grid(6, 3)}), "distance",
        3 * kStep, 1);

    // Rectangle kinds: rectangle, ellipse (exact perimeter) and arc.
    const QPolygonF box = {grid(-4, -1), grid(4, 1)};
    row("rect perimeter", "rect", box, "perimeter", 20 * kStep, 1);
    row("rect area", "rect", box, "area", 16 * kStep * kStep, 2);
    row("ellipse area", "ellipse", box, "area", pi * 4 * kStep * kStep, 2);
    // The perimeter of an ellipse has no elementary formula, so it is compared with the
    // extrapolated chord sums for semi-axes of 4 steps and 1 step.
    row("ellipse perimeter", "ellipse", box, "perimeter", chordLength(4 * kStep, kStep, 0, 360), 1);
    row("arc length", "arc", box, "length", chordLength(4 * kStep, kStep, 30, 100), 1, {30, 100});
    // A square box makes the arc part of a circle, which is needed for the radius to exist.
    const QPolygonF round = {grid(-2, -2), grid(2, 2)};
    row("arc radius", "arc", round, "radius", 2 * kStep, 1, {10, 45});
}

void TestZMValues::valuesMovedAndTurned()
{
    QFETCH(QString, kind);
    QFETCH(QPolygonF, points);
    QFETCH(QList<double>, extra);
    QFETCH(QString, key);
    QFETCH(double, expected);
    QFETCH(int, dimension);

    const QRectF extent = points.boundingRect();
    const double size = std::max(extent.width(), extent.height());
    for (const Placement &placement : placements()) {
        // Built anew for each placement; otherwise the transforms would add up.
        const QSharedPointer<ZMeasurement> m = build(kind, points);
        // build was called without the extra numbers, so an arc gets its angles here. For the
        // other kinds the cast gives null and the block is skipped.
        if (auto arc = m.dynamicCast<ZMeasurementArc>()) {
            arc->setStartAngle(extra.value(0));
            arc->setSpanAngle(extra.value(1));
        }
        m->applyTransform(placement.transform);
        const QVariant value = m->legendValue(key);
        QVERIFY2(value.isValid(), placement.name);
        // What the rounding of inputs this far out allows, and no more.
        const double slack = 64 * kEps * (placement.reach + size) * std::pow(size, dimension - 1);
        const double tolerance = 1e-12 * std::abs(expected) + slack;
        // Written as "within tolerance", so that a NaN, for which the comparison is false, fails
        // too.
        QVERIFY2(std::abs(value.toDouble() - expected) <= tolerance,
                 qPrintable(QStringLiteral("%1: %2 instead of %3")
                                .arg(placement.name)
                                .arg(value.toDouble(), 0, 'g', 17)
                                .arg(expected, 0, 'g', 17)));
    }
}

void TestZMValues::filledPolygonArea_data()
{
    QTest::addColumn<QPolygonF>("outline");
    QTest::addColumn<double>("filled");
    // Whether the boundary integral applies: it counts edges lying on one
    // another twice.
    QTest::addColumn<bool>("noSharedEdges");

    // The two triangles have area 1 each and opposite senses: a plain signed sum would give 0,
    // while the filled area is 2.
    QTest::newRow("bowtie") << QPolygonF({QPointF(0, 0), QPointF(2, 2), QPointF(2, 0), QPointF(0, 2)}) << 2.0 << true;
    const double star = 5 * std::cos(qDegreesToRadians(72.0)) * std::tan(qDegreesToRadians(36.0));
    QTest::newRow("pentagram") << pentagram(1.0) << star << true;
    // The inside is wound twice but must be counted once.
    QTest::newRow("square traced twice")
        << QPolygonF({QPointF(0, 0), QPointF(1, 0), QPointF(1, 1), QPointF(0, 1), QPointF(0, 0), QPointF(1, 0),
                      QPointF(1, 1), QPointF(0, 1)})
        << 1.0 << false;
    // Two squares meeting at one corner, wound in opposite senses.
    QTest::newRow("figure eight through a corner")
        << QPolygonF({QPointF(0, 0), QPointF(1, 0), QPointF(1, 1), QPointF(2, 1), QPointF(2, 2), QPointF(1, 2),
                      QPointF(1, 1), QPointF(0, 1)})
        << 2.0 << true;
    // A loop inside the outline wound the other way cancels to zero there:
    // still filled under the winding rule only if not zero.
    QTest::newRow("inner loop wound back")
        << QPolygonF({QPointF(0, 0), QPointF(4, 0), QPointF(4, 4), QPointF(0, 4), QPointF(0, 0), QPointF(1, 1),
                      QPointF(1, 3), QPointF(3, 3), QPointF(3, 1), QPointF(1, 1)})
        << 12.0 << false;
    // The same outlines as above with the loop turned round: it now has winding number 2 and not
    // 0, so the full 16 stays filled.
    QTest::newRow("inner loop wound along")
        << QPolygonF({QPointF(0, 0), QPointF(4, 0), QPointF(4, 4), QPointF(0, 4), QPointF(0, 0), QPointF(1, 1),
                      QPointF(3, 1), QPointF(3, 3), QPointF(1, 3), QPointF(1, 1)})
        << 16.0 << false;
    // Two rectangles of area 2, one above y = 0 and one below, joined by edges that run over each
    // other between x = 1 and x = 2.
    QTest::newRow("overlapping collinear edges")
        << QPolygonF({QPointF(0, 0), QPointF(3, 0), QPointF(3, 1), QPointF(1, 1), QPointF(1, 0), QPointF(2, 0),
                      QPointF(2, -1), QPointF(0, -1)})
        << 4.0 << false;
    // Sums such as 1e6 + 2 are exact in double, so any difference from the first bowtie comes from
    // the computation and not from the input.
    QTest::newRow("bowtie far out") << QPolygonF({QPointF(1e6, 1e6), QPointF(1e6 + 2, 1e6 + 2), QPointF(1e6 + 2, 1e6),
                                                  QPointF(1e6, 1e6 + 2)})
                                    << 2.0 << true;
    // Traced the other way round, the area must still be positive.
    QTest::newRow("convex, reversed") << QPolygonF({QPointF(0, 0), QPointF(0, 3), QPointF(2, 3), QPointF(2, 0)})
                                      << 6.0 << true;
    // The outline runs out to (5, 2) and straight back, which encloses nothing: only the 2 by 2
    // square counts.
    QTest::newRow("spike") << QPolygonF({QPointF(0, 0), QPointF(2, 0), QPointF(2, 2), QPointF(5, 2), QPointF(2, 2),
                                         QPointF(0, 2)})
                           << 4.0 << false;
    QTest::newRow("repeated point") << QPolygonF({QPointF(0, 0), QPointF(1, 0), QPointF(1, 0), QPointF(1, 1)}) << 0.5
                                    << true;
    QTest::newRow("collinear") << QPolygonF({QPointF(0, 0), QPointF(1, 1), QPointF(3, 3)}) << 0.0 << true;
    QTest::newRow("two points") << QPolygonF({QPointF(0, 0), QPointF(1, 1)}) << 0.0 << true;
    QTest::newRow("empty") << QPolygonF() << 0.0 << true;
}

void TestZMValues::filledPolygonArea()
{
    QFETCH(QPolygonF, outline);
    QFETCH(double, filled);
    QFETCH(bool, noSharedEdges);
    auto m = QSharedPointer<ZMeasurementPolygon>::create();
    m->setPolygon(outline);
    // Absolute up to an area of 1 and relative above it, so that the rows expecting 0 have a
    // usable tolerance.
    QVERIFY2(std::abs(m->area() - filled) <= 1e-12 * std::max(1.0, filled), qPrintable(QString::number(m->area(), 'g', 17)));
    QCOMPARE(m->legendValue("area").toDouble(), m->area());
    // This tests the expected number itself against the boundary integral, independently of the
    // model. Outlines with fewer than three points have no area to integrate.
    if (outline.size() >= 3 && noSharedEdges)
        QVERIFY(std::abs(double(windingAreaByBoundary(outline)) - filled) <= 1e-9 * std::max(1.0, filled));
}

void TestZMValues::filledAreaOfRandomOutlines()
{
    // Random outlines, most of them crossing themselves, on a fine grid so
    // that the far copy is exact: its area must be the near one's.
    QRandomGenerator random(20261226);
    // The generator starts from a fixed seed, so each run sees the same outlines and the round
    // number in a failure message identifies one.
    for (int round = 0; round < 2000; ++round) {
        // bounded(7) gives 0 to 6, so an outline has 3 to 9 points.
        const int n = 3 + int(random.bounded(7));
        QPolygonF outline;
        // Coordinates are multiples of 2^-20 below 1. Together with the 20 bits of 1e6 they need
        // about 40 of the 53 bits of a double, so the translated copy below is not rounded.
        for (int i = 0; i < n; ++i)
            outline << QPointF(std::ldexp(double(random.bounded(1 << 20)), -20),
                               std::ldexp(double(random.bounded(1 << 20)), -20));
        auto near = QSharedPointer<ZMeasurementPolygon>::create();
        near->setPolygon(outline);
        const double reference = double(windingAreaByBoundary(outline));
        QVERIFY2(std::abs(near->area() - reference) <= 1e-9,
                 qPrintable(QStringLiteral("round %1: %2 instead of %3").arg(round).arg(near->area(), 0, 'g', 17)
                                .arg(reference, 0, 'g', 17)));
        auto far = QSharedPointer<ZMeasurementPolygon>::create();
        far->setPolygon(outline.translated(1e6, -1e6));
        // Far tighter than the comparison with the reference. Products of the raw coordinates
        // would be near 1e12, where neighbouring doubles are about 1e-4 apart, so the area has to
        // be computed relative to the shape itself.
        QVERIFY2(std::abs(far->area() - near->area()) <= 1e-12, qPrintable(QString::number(round)));
    }
}

void TestZMValues::arcValues_data()
{
    // The span column is what is passed in, the normalized column what the legend must report. An
    // empty QVariant as radius means that the arc is not part of a circle.
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("span");
    QTest::addColumn<double>("length");
    QTest::addColumn<double>("normalized");
    QTest::addColumn<QVariant>("radius");

    const QRectF unit(-1, -1, 2, 2);
    QTest::newRow("quarter of the unit circle") << unit << 0.0 << 90.0 << M_PI / 2 << 90.0 << QVariant(1.0);
    // The start angle makes no difference to the length of a full turn.
    QTest::newRow("whole circle") << unit << 45.0 << 360.0 << 2 * M_PI << 360.0 << QVariant(1.0);
    // Any non-zero multiple of a full turn, of either sign, counts as one positive turn of 360
    // degrees and not as 0.
    QTest::newRow("two turns") << unit << 0.0 << 720.0 << 2 * M_PI << 360.0 << QVariant(1.0);
    QTest::newRow("clockwise whole turn") << unit << 0.0 << -360.0 << 2 * M_PI << 360.0 << QVariant(1.0);
    // One whole turn is dropped and the direction kept: -450 becomes -90, a quarter of the circle.
    QTest::newRow("clockwise beyond a turn") << unit << 10.0 << -450.0 << M_PI / 2 << -90.0 << QVariant(1.0);
    // Beyond a full turn only the rest remains: 370 becomes 10 degrees, with length pi / 18.
    QTest::newRow("more than a turn") << unit << 0.0 << 370.0 << M_PI / 18 << 10.0 << QVariant(1.0);
    QTest::newRow("no span") << unit << 30.0 << 0.0 << 0.0 << 0.0 << QVariant(1.0);
    // A negative width and height describe the square from -3 to 3, so the radius is 3 and half a
    // turn measures 3 pi.
    QTest::newRow("unnormalised rectangle") << QRectF(3, 3, -6, -6) << 0.0 << 180.0 << 3 * M_PI << 180.0
                                            << QVariant(3.0);
    QTest::newRow("ellipse quarter") << QRectF(-2, -1, 4, 2) << 0.0 << 90.0 << double(chordLength(2, 1, 0, 90))
                                     << 90.0 << QVariant();
    // Runs from -50 to 80 degrees and so passes the end of the long axis, where the curve bends
    // most.
    QTest::newRow("ellipse across an axis") << QRectF(-2, -1, 4, 2) << -50.0 << 130.0
                                            << double(chordLength(2, 1, -50, 130)) << 130.0 << QVariant();
    QTest::newRow("tall ellipse, clockwise") << QRectF(-1, -3, 2, 6) << 200.0 << -250.0
                                             << double(chordLength(1, 3, 200, -250)) << -250.0 << QVariant();
    // Almost a line traced there and back, with sharp turns at both ends, which is hard for
    // numerical integration.
    QTest::newRow("thin ellipse, whole") << QRectF(-5, -0.005, 10, 0.01) << 0.0 << 360.0
                                         << double(chordLength(5, 0.005, 0, 360)) << 360.0 << QVariant();
    // Without height the path runs 10 across and 10 back, which makes 20.
    QTest::newRow("flat ellipse, whole") << QRectF(-5, 0, 10, 0) << 0.0 << 360.0 << 20.0 << 360.0 << QVariant();
    // Between 30 and 60 degrees only x changes, from 5 cos 30 to 5 cos 60, so the length is 5 *
    // (0.8660 - 0.5), about 1.83.
    QTest::newRow("flat ellipse, part") << QRectF(-5, 0, 10, 0) << 30.0 << 30.0
                                        << 5 * (std::cos(qDegreesToRadians(30.0)) - 0.5) << 30.0 << QVariant();
}

void TestZMValues::arcValues()
{
    QFETCH(QRectF, rect);
    QFETCH(double, start);
    QFETCH(double, span);
    QFETCH(double, length);
    QFETCH(double, normalized);
    QFETCH(QVariant, radius);

    auto arc = QSharedPointer<ZMeasurementArc>::create();
    arc->setCore({rect, 0.0, rect.center()});
    arc->setStartAngle(start);
    arc->setSpanAngle(span);
    for (const Placement &placement : placements()) {
        // Puts back the rectangle, angle and origin that the previous placement changed. Start and
        // span are not part of the core, so they are set once before the loop.
        arc->setCore({rect, 0.0, rect.center()});
        arc->applyTransform(placement.transform);
        const double got = arc->legendValue("length").toDouble();
        QVERIFY2(std::abs(got - length) <= 1e-10 * std::max(1.0, length),
                 qPrintable(QStringLiteral("%1: %2 instead of %3").arg(placement.name).arg(got, 0, 'g', 17)
                                .arg(length, 0, 'g', 17)));
        // Both keys must give the same number, and the angles and radius below must come through
        // every placement unchanged.
        QCOMPARE(arc->legendValue("perimeter").toDouble(), got);
        QCOMPARE(arc->legendValue("span"), QVariant(normalized));
        QCOMPARE(arc->legendValue("radius"), radius);
        // The bounding rectangle's figures say nothing about an arc.
        for (const char *key : {"area", "width", "height"})
            QVERIFY2(!arc->legendValue(key).isValid(), key);
    }
    // The ellipse's own perimeter is the whole arc's length.
    auto ellipse = QSharedPointer<ZMeasurementEllipse>::create();
    ellipse->setRect(rect);
    // Undoes the last placement. The start angle is left as it was, since a full turn has the same
    // length from anywhere.
    arc->setCore({rect, 0.0, rect.center()});
    arc->setSpanAngle(360);
    QVERIFY(std::abs(ellipse->legendValue("perimeter").toDouble() - arc->length()) <= 1e-12 * arc->length());
}

void TestZMValues::nonFiniteValuesAreAbsent_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QPolygonF>("points");
    QTest::addColumn<QStringList>("keys");

    // A finite sample shape with the legend keys that have to disappear when one of its
    // coordinates is spoiled.
    struct Kind
    {
        const char *name;
        QPolygonF points;
        QStringList keys;
    };
    // The keys of a kind must depend on every one of its points. That is why the rings list
    // radius2 but not radius, which their last point does not affect, and the pair of circles only
    // the distance.
    const QList<Kind> kinds = {
        {"segment", {QPointF(0, 0), QPointF(3, 4)}, {"length"}},
        {"segment3p", {QPointF(0, 0), QPointF(3, 4), QPointF(1, 5)}, {"length"}},
        {"polyline", {QPointF(0, 0), QPointF(3, 4), QPointF(5, 1)}, {"length"}},
        {"polygon", {QPointF(0, 0), QPointF(3, 0), QPointF(3, 4)}, {"area", "perimeter"}},
        {"angle", {QPointF(5, 0), QPointF(0, 0), QPointF(0, 5)}, {"angle"}},
        {"angle4p", {QPointF(0, 0), QPointF(5, 0), QPointF(0, 1), QPointF(3, 4)}, {"angle"}},
        {"parallel", {QPointF(0, 0), QPointF(5, 0), QPointF(0, 2), QPointF(5, 2)}, {"distance", "length"}},
        {"circle2p", {QPointF(0, 0), QPointF(2, 0)}, {"radius", "area", "perimeter", "width", "height"}},
        {"circle3p", {QPointF(1, 0), QPointF(0, 1), QPointF(-1, 0)}, {"radius", "area", "perimeter"}},
        {"circle3p2", {QPointF(1, 0), QPointF(0, 1), QPointF(-1, 0), QPointF(5, 0), QPointF(4, 1), QPointF(3, 0)},
         {"distance"}},
        {"ring2p", {QPointF(-2, 0), QPointF(2, 0), QPointF(1, 0)}, {"radius2", "area", "width"}},
        {"ring3p", {QPointF(1, 0), QPointF(0, 1), QPointF(-1, 0), QPointF(0.5, 0)}, {"radius2", "area", "width"}},
        {"ellipse3p", {QPointF(0, 0), QPointF(4, 0), QPointF(0, 2)}, {"radius", "area", "perimeter"}},
        {"rect", {QPointF(0, 0), QPointF(4, 2)}, {"perimeter", "area", "width", "height"}},
        {"ellipse", {QPointF(0, 0), QPointF(4, 2)}, {"radius", "area", "perimeter"}},
        {"arc", {QPointF(0, 0), QPointF(4, 4)}, {"length", "perimeter", "radius"}},
    };
    // Tried separately because comparisons treat them differently: every ordering test with NaN is
    // false, while infinities do compare and can slip through a check for NaN.
    const QList<QPair<const char *, double>> bad = {{"NaN", kNaN}, {"+inf", kInf}, {"-inf", -kInf}};
    for (const Kind &k : kinds) {
        // Every point in turn, in x and in y: a value that depends on the
        // point must go. (The last point of the rings and two-circle pair
        // only ever reaches the values listed.)
        for (qsizetype i = 0; i < k.points.size(); ++i) {
            for (int axis = 0; axis < 2; ++axis) {
                for (const auto &[badName, badValue] : bad) {
                    // A fresh copy each time, so exactly one coordinate is bad.
                    QPolygonF p = k.points;
                    (axis == 0 ? p[i].rx() : p[i].ry()) = badValue;
                    // Names such as "segment p1.x NaN" point to the spoiled coordinate. A segment
                    // gives 2 points * 2 axes * 3 values = 12 rows.
                    QTest::addRow("%s p%d.%s %s", k.name, int(i + 1), axis == 0 ? "x" : "y", badName)
                        << QString(k.name) << p << k.keys;
                }
            }
        }
    }
}

void TestZMValues::nonFiniteValuesAreAbsent()
{
    QFETCH(QString, kind);
    QFETCH(QPolygonF, points);
    QFETCH(QStringList, keys);
    // Only the arc uses the two numbers: a quarter turn from 0, so that it would have a length if
    // its box were finite.
    const QSharedPointer<ZMeasurement> m = build(kind, points, {0, 90});
    for (const QString &key : keys) {
        const QVariant value = m->legendValue(key);
        QVERIFY2(!value.isValid(), qPrintable(QStringLiteral("%1 = %2").arg(key, value.toString())));
    }
    // The caption does not depend on the points, so it has to survive and the legend can still
    // name the shape.
    QVERIFY(m->legendValue("caption").isValid());
}

void TestZMValues::absentValueKeepsLegendPlaceholder()
{
    // An infinite arm used to read as a right angle; a NaN point as a
    // circle of radius 0. Neither shows a number now, and both come back
    // once the points are finite again.
    auto angle = QSharedPointer<ZMeasurementAngle>::create();
    angle->setPoints(QPointF(5, 0), QPointF(0, 0), QPointF(kInf, 5));
    // The shape's own accessor returns NaN, while the legend gets no value at all and leaves its
    // placeholder in place.
    QVERIFY(std::isnan(angle->value()));
    auto circle = QSharedPointer<ZMeasurementCircle3p>::create();
    circle->setData({QPointF(1, 0), QPointF(kNaN, 1), QPointF(-1, 0)});

    auto angleLegend = QSharedPointer<ZMeasurementLegendBase>::create();
    angleLegend->setPlainText("%caption% %angle%");
    // The text is set before the parent, so attaching the legend to an already broken shape has to
    // work out the text at once.
    angleLegend->setParent(angle);
    auto circleLegend = QSharedPointer<ZMeasurementLegendBase>::create();
    circleLegend->setPlainText("%caption%\nRadius:%radius%");
    circleLegend->setParent(circle);
    QCOMPARE(angleLegend->displayText(), QString("Angle %angle%"));
    QCOMPARE(circleLegend->displayText(), QString("Circle\nRadius:%radius%"));

    // Only the shapes are touched from here on; the legends must follow through their parents. The
    // arms now lie along x and y, which makes a true 90 degrees, and the three circle points lie
    // on the unit circle.
    angle->setPointB(QPointF(0, 5));
    circle->setP2(QPointF(0, 1));
    QCOMPARE(angleLegend->displayText(), QString("Angle 90.00"));
    QCOMPARE(circleLegend->displayText(), QString("Circle\nRadius:1.00"));
}

// This test has a main() of its own, so it must be built as a program separate from the signal
// tests.
QTEST_MAIN(TestZMValues)
#include "tst_zm_values.moc"
