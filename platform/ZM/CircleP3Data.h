#pragma once

#include <QtCore/QMetaType>
#include <QtCore/QPointF>

// The three points of a circle through three points, in the order P1, P2, P3.
struct CircleP3Data
{
    QPointF p1;
    QPointF p2;
    QPointF p3;

    bool operator==(const CircleP3Data &o) const { return p1 == o.p1 && p2 == o.p2 && p3 == o.p3; }
    bool operator!=(const CircleP3Data &o) const { return !(*this == o); }
};
Q_DECLARE_METATYPE(CircleP3Data)
