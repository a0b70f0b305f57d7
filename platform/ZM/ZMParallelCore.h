#pragma once

#include <QtCore/QMetaType>
#include <QtCore/QPointF>

// The whole value of a parallel measurement: the ends of its two lines and
// where the jumper between them stands along the first (0 to 1).
struct ZMParallelCore
{
    QPointF p1;
    QPointF p2;
    QPointF p3;
    QPointF p4;
    double jumperOffset = 0.5;

    bool operator==(const ZMParallelCore &o) const
    {
        return p1 == o.p1 && p2 == o.p2 && p3 == o.p3 && p4 == o.p4
            && qFuzzyCompare(1.0 + jumperOffset, 1.0 + o.jumperOffset);
    }
    bool operator!=(const ZMParallelCore &o) const { return !(*this == o); }
};
Q_DECLARE_METATYPE(ZMParallelCore)
