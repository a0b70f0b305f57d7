/*
 * Adds a length and a list signal to the points list; the points stay in the base class.
 */
#pragma once

#include "ZMeasurementPointsList.h"

// An open chain of segments through the points.
class ZM_EXPORT ZMeasurementPolyLine : public ZMeasurementPointsList
{
    Q_OBJECT

public:
    Q_INVOKABLE ZMeasurementPolyLine();
    ~ZMeasurementPolyLine() override;

    QPolygonF polyline() const;
    void setPolyline(const QPolygonF &polyline);
    double length() const;

    QVariant legendValue(const QString &key) const override;

Q_SIGNALS:
    void polylineChanged(QPolygonF polyline);

protected:
    // Called by the base after the new list is stored and before geometryUpdated().
    void pointsUpdated(const QPolygonF &points) override;
};
