#pragma once

// Legend and report values: a value that cannot be trusted is absent (an
// invalid QVariant, so a legend keeps its placeholder) rather than NaN, an
// infinity or a plausible-looking number.

#include <QtCore/QLineF>
#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtCore/QVariant>
#include <QtGui/QPolygonF>

#include <cmath>
#include <initializer_list>

namespace ZMValue {

inline bool finite(const QPointF &p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

inline bool finite(const QRectF &r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
}

inline bool finite(const QPolygonF &points)
{
    for (const QPointF &p : points)
        if (!finite(p))
            return false;
    return true;
}

inline bool finite(std::initializer_list<QPointF> points)
{
    for (const QPointF &p : points)
        if (!finite(p))
            return false;
    return true;
}

// The value, or absent when it is not a finite number.
inline QVariant of(double value)
{
    return std::isfinite(value) ? QVariant(value) : QVariant();
}

// The value when the inputs it is computed from are finite, else absent.
inline QVariant of(bool inputsFinite, double value)
{
    return inputsFinite ? of(value) : QVariant();
}

} // namespace ZMValue
