#pragma once

#include "zcore_global.h"

#include <QtCore/QPointF>
#include <QtGui/QTransform>

// A rotation by an angle about an origin, composed the way QGraphicsItem
// composes its rotation property: translate(origin) * rotate(angle) *
// translate(-origin). The angle is in degrees, clockwise on screen (y down).
class ZCORE_EXPORT ZRotateAngle
{
public:
    ZRotateAngle();
    ZRotateAngle(double angle, const QPointF &origin);

    void setAngle(double angle, const QPointF &origin);
    double angle() const;
    QPointF origin() const;

    QTransform transform() const;
    // Writes the rotation into *out (replacing its contents); null is ignored.
    void transform(QTransform *out) const;

private:
    double m_angle = 0.0;
    QPointF m_origin;
};
