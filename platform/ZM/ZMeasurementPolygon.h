#pragma once

#include "ZMeasurementPointsList.h"

// A closed polygon through the points. Values: "perimeter" and "area";
// both absent while a point is not finite.
class ZM_EXPORT ZMeasurementPolygon : public ZMeasurementPointsList
{
    Q_OBJECT

public:
    Q_INVOKABLE ZMeasurementPolygon();
    ~ZMeasurementPolygon() override;

    QPolygonF polygon() const;
    void setPolygon(const QPolygonF &polygon);
    double perimeter() const;
    // The area filled on screen, where the outline is filled by the
    // non-zero winding rule: a self-crossing or twice-wound outline counts
    // every covered place once (a bowtie gives both its triangles).
    double area() const;

    QVariant legendValue(const QString &key) const override;

Q_SIGNALS:
    void polygonChanged(const QPolygonF &polygon);

protected:
    void pointsUpdated(const QPolygonF &points) override;
};
