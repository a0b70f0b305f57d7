#include "GeometryUtils.h"

#include <cmath>

namespace GeometryUtils {

QLineF createAngleLineFrom(const QPointF &point, double angle, double angleOffset, double length)
{
    const double a = angle + angleOffset;
    if (!std::isfinite(a) || !std::isfinite(length))
        return QLineF(point, point);
    return QLineF::fromPolar(length, a).translated(point);
}

QTransform transformForPointAndAngle(const QPointF &point, double angle)
{
    if (!std::isfinite(angle))
        return QTransform();
    // Screen y runs down, so a counter-clockwise turn is a negative Qt rotation.
    QTransform t;
    t.translate(point.x(), point.y());
    t.rotate(-angle);
    t.translate(-point.x(), -point.y());
    return t;
}

} // namespace GeometryUtils
