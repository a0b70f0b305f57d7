#pragma once

#include "zcore_global.h"

#include <QtCore/QLineF>
#include <QtGui/QPolygonF>

namespace MathUtils {

// The shortest line between the outlines of two polygons: its first point lies
// on `from`, its second on `to`. Each polygon is read as a closed ring (two
// points make a segment, one point a point). Where the outlines cross, the line
// has length 0 at a crossing. Either polygon empty: a null line.
ZCORE_EXPORT QLineF findArrowLine(QPolygonF from, QPolygonF to);

// The multiple of step nearest to value; halfway values go up. A step of 0
// or less leaves value as it is. Near the ends of the range, where the
// nearest multiple does not fit, the multiple on the other side is taken.
ZCORE_EXPORT qint64 roundIntegerValueToNearest(qint64 value, qint64 step);

} // namespace MathUtils
