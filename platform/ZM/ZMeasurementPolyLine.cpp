/*
 * Treats the inherited points as an open chain: polyline() and setPolyline() go straight to the
 * base's list, the length is summed anew on each call, and pointsUpdated() turns the base's hook
 * into polylineChanged().
 */
#include "ZMeasurementPolyLine.h"

#include "ZMValue_p.h"

#include <QtCore/QLineF>

ZMeasurementPolyLine::ZMeasurementPolyLine() = default;

ZMeasurementPolyLine::~ZMeasurementPolyLine() = default;

QPolygonF ZMeasurementPolyLine::polyline() const
{
    return points();
}

void ZMeasurementPolyLine::setPolyline(const QPolygonF &polyline)
{
    setPoints(polyline);
}

double ZMeasurementPolyLine::length() const
{
    const QPolygonF p = points();
    double sum = 0.0;
    // Starts at 1, so fewer than two points give 0; (0, 0), (3, 4), (3, 10) give 5 + 6 = 11.
    for (qsizetype i = 1; i < p.size(); ++i)
        sum += QLineF(p.at(i - 1), p.at(i)).length();
    return sum;
}

QVariant ZMeasurementPolyLine::legendValue(const QString &key) const
{
    if (key == QLatin1String("length"))
        return ZMValue::of(ZMValue::finite(points()), length());
    return ZMeasurementPointsList::legendValue(key);
}

void ZMeasurementPolyLine::pointsUpdated(const QPolygonF &points)
{
    emit polylineChanged(points);
}
