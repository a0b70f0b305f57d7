/*
 * Declares a measurement made of one position, which a transform or a restored state changes by
 * way of the setter.
 */
#pragma once

#include "ZMeasurement.h"

// A single marked point.
class ZM_EXPORT ZMeasurementPoint : public ZMeasurement
{
    Q_OBJECT
    Q_PROPERTY(QPointF point READ point WRITE setPoint NOTIFY pointChanged)

public:
    Q_INVOKABLE ZMeasurementPoint();
    ~ZMeasurementPoint() override;

    QPointF point() const;
    void setPoint(const QPointF &point);

    // A rectangle of no size at the point.
    QRectF boundingRect() const override;
    QPointF anchorPoint() const override;
    // Answers "x" and "y" itself and passes other keys on to ZMeasurement.
    QVariant legendValue(const QString &key) const override;
    void applyTransform(const QTransform &t) override;
    QVariant geometryState() const override;
    void setGeometryState(const QVariant &state) override;

Q_SIGNALS:
    // Sent before geometryUpdated(), and not for an equal point.
    void pointChanged(QPointF point);

private:
    QPointF m_point;
};
