#pragma once

// Small geometry guards shared by the shape and frame items (angles, arc,
// ellipses, circle pairs, ring, parallel, point, rectangles). Not part of
// the library's interface.

#include <QtCore/QLineF>
#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtCore/QtMath>
#include <QtGui/QPainterPath>
#include <QtGui/QPen>

#include <algorithm>
#include <cmath>

namespace ZGIShapeGeometry {

inline bool isFinite(const QPointF &p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

inline bool isFinite(const QLineF &l)
{
    return isFinite(l.p1()) && isFinite(l.p2());
}

inline bool isFinite(const QRectF &r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width())
        && std::isfinite(r.height());
}

// A point that is not finite is taken as the origin.
inline QPointF finitePoint(const QPointF &p)
{
    return isFinite(p) ? p : QPointF();
}

// A rectangle-based item is turned by the negated measurement angle; an angle
// that is not finite leaves it unturned.
inline double rotationFor(double angle)
{
    return std::isfinite(angle) ? -angle : 0.0;
}

// Bounds handed to the scene index must be finite: a NaN rectangle would
// poison the index and every later query over it.
inline QRectF finiteRect(const QRectF &r)
{
    return isFinite(r) ? r : QRectF();
}

inline QRectF grown(const QRectF &r, double by)
{
    return r.adjusted(-by, -by, by, by);
}

// How far a stroke with this pen reaches beyond the geometry it follows, in
// item units: half the width, more for mitred joins and square caps, and one
// unit for the antialiased edge. A cosmetic hairline counts as one unit wide.
inline double penAllowance(const QPen &pen)
{
    if (pen.style() == Qt::NoPen)
        return 0.0;
    double width = pen.widthF();
    if (!(width > 0.0) || !std::isfinite(width))
        width = 1.0;
    double half = width / 2.0;
    if (pen.joinStyle() == Qt::MiterJoin || pen.joinStyle() == Qt::SvgMiterJoin)
        half *= std::max(1.0, std::min(pen.miterLimit(), 10.0));
    else if (pen.capStyle() == Qt::SquareCap)
        half *= M_SQRT2;
    return half + 1.0;
}

// The extent of a stroked path: its control points widened by the pen.
inline QRectF strokedBounds(const QPainterPath &path, const QPen &pen)
{
    if (path.isEmpty())
        return QRectF();
    return finiteRect(grown(path.controlPointRect(), penAllowance(pen)));
}

// The extent of a stroked line; empty for a line with no finite ends.
inline QRectF strokedBounds(const QLineF &line, const QPen &pen)
{
    if (!isFinite(line))
        return QRectF();
    return grown(QRectF(line.p1(), line.p2()).normalized(), penAllowance(pen));
}

// A union that keeps zero-size rectangles too (a single point still counts),
// skipping only default-constructed (invalid) ones.
inline QRectF unite(const QRectF &a, const QRectF &b)
{
    if (!isFinite(b) || (b.isNull() && b.topLeft().isNull()))
        return a;
    if (!isFinite(a) || (a.isNull() && a.topLeft().isNull()))
        return b.normalized();
    const QRectF na = a.normalized();
    const QRectF nb = b.normalized();
    const double left = std::min(na.left(), nb.left());
    const double top = std::min(na.top(), nb.top());
    const double right = std::max(na.right(), nb.right());
    const double bottom = std::max(na.bottom(), nb.bottom());
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

} // namespace ZGIShapeGeometry
