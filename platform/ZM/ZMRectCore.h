#pragma once

#include <QtCore/QMetaType>
#include <QtCore/QPointF>
#include <QtCore/QRectF>

// The whole value of a rectangle-based measurement: the unrotated rectangle,
// its rotation in degrees (counter-clockwise) and the rotation's origin.
struct ZMRectCore
{
    QRectF rect;
    double angle = 0.0;
    QPointF transformOriginPoint;

    bool operator==(const ZMRectCore &o) const
    {
        return rect == o.rect && qFuzzyCompare(1.0 + angle, 1.0 + o.angle)
            && transformOriginPoint == o.transformOriginPoint;
    }
    bool operator!=(const ZMRectCore &o) const { return !(*this == o); }
};
Q_DECLARE_METATYPE(ZMRectCore)
