#pragma once

#include <QtCore/QMetaType>
#include <QtCore/QPointF>

// The whole value of a three-point segment: the two ends and the offset point.
struct ZMSegment3pCore
{
    QPointF p1;
    QPointF p2;
    QPointF p3;

    bool operator==(const ZMSegment3pCore &o) const
    {
        return p1 == o.p1 && p2 == o.p2 && p3 == o.p3;
    }
    bool operator!=(const ZMSegment3pCore &o) const { return !(*this == o); }
};
Q_DECLARE_METATYPE(ZMSegment3pCore)
