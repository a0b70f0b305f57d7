#include "ZMeasurementPolygon.h"

#include <QtCore/QLineF>

#include <cmath>

ZMeasurementPolygon::ZMeasurementPolygon() = default;

ZMeasurementPolygon::~ZMeasurementPolygon() = default;

QPolygonF ZMeasurementPolygon::polygon() const
{
    return points();
}

void ZMeasurementPolygon::setPolygon(const QPolygonF &polygon)
{
    setPoints(polygon);
}

double ZMeasurementPolygon::perimeter() const
{
    const QPolygonF p = points();
    if (p.size() < 2)
        return 0.0;
    double sum = 0.0;
    for (qsizetype i = 0; i < p.size(); ++i)
        sum += QLineF(p.at(i), p.at((i + 1) % p.size())).length();
    return sum;
}

double ZMeasurementPolygon::area() const
{
    const QPolygonF p = points();
    double twice = 0.0;
    for (qsizetype i = 0; i < p.size(); ++i) {
        const QPointF &a = p.at(i);
        const QPointF &b = p.at((i + 1) % p.size());
        twice += a.x() * b.y() - b.x() * a.y();
    }
    return std::abs(twice) / 2.0;
}

QVariant ZMeasurementPolygon::legendValue(const QString &key) const
{
    if (key == QLatin1String("perimeter"))
        return perimeter();
    if (key == QLatin1String("area"))
        return area();
    return ZMeasurementPointsList::legendValue(key);
}

void ZMeasurementPolygon::pointsUpdated(const QPolygonF &points)
{
    emit polygonChanged(points);
}
