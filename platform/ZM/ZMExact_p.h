#pragma once

// Exact comparisons for the model's change checks: Qt's operator== on points
// is fuzzy, and a fuzzy match would swallow small but real moves.

#include <QtCore/QLineF>
#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtGui/QPolygonF>

namespace ZMExact {

inline bool same(const QPointF &a, const QPointF &b)
{
    return a.x() == b.x() && a.y() == b.y();
}

inline bool same(const QRectF &a, const QRectF &b)
{
    return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}

inline bool same(const QLineF &a, const QLineF &b)
{
    return same(a.p1(), b.p1()) && same(a.p2(), b.p2());
}

inline bool same(const QPolygonF &a, const QPolygonF &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!same(a.at(i), b.at(i)))
            return false;
    return true;
}

inline QRectF pointsRect(std::initializer_list<QPointF> points)
{
    QPolygonF polygon;
    for (const QPointF &p : points)
        polygon << p;
    return polygon.boundingRect();
}

} // namespace ZMExact
