#pragma once

#include "ZMeasurement.h"

#include <QtGui/QPolygonF>

// A measurement on an ordered list of points. A change signals the moved
// point (pointChanged), then the kind's own list signal, then
// pointsCountUpdated() when the number of points changed, then
// geometryUpdated().
class ZM_EXPORT ZMeasurementPointsList : public ZMeasurement
{
    Q_OBJECT
    Q_PROPERTY(QPolygonF points READ points WRITE setPoints)

public:
    Q_INVOKABLE ZMeasurementPointsList();
    ~ZMeasurementPointsList() override;

    QPolygonF points() const;
    int count() const;
    // The point at index; (0, 0) out of range.
    QPointF pointAt(int index) const;

    void setPoints(const QPolygonF &points);
    // Ignored out of range.
    void setPointAt(int index, const QPointF &point);
    void appendPoint(const QPointF &point);
    // Removes the last point equal to point; false when there is none.
    bool removePoint(const QPointF &point);

    QRectF boundingRect() const override;
    void applyTransform(const QTransform &t) override;
    QVariant geometryState() const override;
    void setGeometryState(const QVariant &state) override;

Q_SIGNALS:
    void pointChanged(int index, QPointF point);
    void pointsCountUpdated();

protected:
    // The kind's own list signal, emitted before pointsCountUpdated.
    virtual void pointsUpdated(const QPolygonF &points);

private:
    void assign(const QPolygonF &points, int movedIndex);

    QPolygonF m_points;
};
