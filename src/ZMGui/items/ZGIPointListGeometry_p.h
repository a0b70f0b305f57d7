#pragma once

// Geometry shared by the polyline and polygon items. Not part of the
// library's interface.

#include "ZGIShapeGeometry_p.h"

#include <QtGui/QPainterPath>
#include <QtGui/QPolygonF>

namespace ZGIPointListGeometry {

// The points that can be drawn: those with finite coordinates, in order.
inline QPolygonF finitePoints(const QPolygonF &points)
{
    QPolygonF result;
    result.reserve(points.size());
    for (const QPointF &p : points)
        if (ZGIShapeGeometry::isFinite(p))
            result.append(p);
    return result;
}

// One subpath per segment, so that the pen's caps, not its joins, shape the
// vertices; empty below two points.
inline QPainterPath chainOfSegments(const QPolygonF &points)
{
    const QPolygonF p = finitePoints(points);
    QPainterPath path;
    for (qsizetype i = 0; i + 1 < p.size(); ++i) {
        path.moveTo(p.at(i));
        path.lineTo(p.at(i + 1));
    }
    return path;
}

} // namespace ZGIPointListGeometry
