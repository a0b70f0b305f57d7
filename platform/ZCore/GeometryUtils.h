#pragma once

#include "zcore_global.h"

#include <QtCore/QLineF>
#include <QtCore/QPointF>
#include <QtGui/QTransform>

// Angles are degrees in QLineF terms: counter-clockwise on screen, 0 along +x.
namespace GeometryUtils {

// The segment of the given length that starts at point and runs in the
// direction angle + angleOffset.
ZCORE_EXPORT QLineF createAngleLineFrom(const QPointF &point, double angle, double angleOffset,
                                        double length);

// The rotation by angle (counter-clockwise) about point.
ZCORE_EXPORT QTransform transformForPointAndAngle(const QPointF &point, double angle);

} // namespace GeometryUtils
