#pragma once

#include "ZMeasurementPointsList.h"

// A closed polygon through the points.
class ZM_EXPORT ZMeasurementPolygon : public ZMeasurementPointsList
{
    Q_OBJECT

public:
    Q_INVOKABLE ZMeasurementPolygon();
    ~ZMeasurementPolygon() override;

    QPolygonF polygon() const;
    void setPolygon(const QPolygonF &polygon);
    double perimeter() const;
    // The enclosed area (shoelace formula, absolute value).
    double area() const;

    QVariant legendValue(const QString &key) const override;

Q_SIGNALS:
    void polygonChanged(const QPolygonF &polygon);

protected:
    void pointsUpdated(const QPolygonF &points) override;
};
