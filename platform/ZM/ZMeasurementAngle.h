#pragma once

#include "ZClassHasNotches.h"
#include "ZMeasurement.h"

// The angle at center between the arms to pointA and pointB.
class ZM_EXPORT ZMeasurementAngle : public ZMeasurement, public ZClassHasNotches
{
    Q_OBJECT
    Q_PROPERTY(QPointF pointA READ pointA WRITE setPointA NOTIFY pointAChanged)
    Q_PROPERTY(QPointF center READ center WRITE setCenter NOTIFY centerChanged)
    Q_PROPERTY(QPointF pointB READ pointB WRITE setPointB NOTIFY pointBChanged)

public:
    Q_INVOKABLE ZMeasurementAngle();
    ~ZMeasurementAngle() override;

    QPointF pointA() const;
    QPointF center() const;
    QPointF pointB() const;
    // The opening between the arms in degrees, 0 to 180; 0 when an arm has
    // no length; NaN (and the "angle" value absent) when a point is not
    // finite.
    double value() const;

    void setPointA(const QPointF &p);
    void setCenter(const QPointF &p);
    void setPointB(const QPointF &p);
    void setPoints(const QPointF &a, const QPointF &center, const QPointF &b);

    QRectF boundingRect() const override;
    QPointF anchorPoint() const override;
    QVariant legendValue(const QString &key) const override;
    void applyTransform(const QTransform &t) override;
    QVariant geometryState() const override;
    void setGeometryState(const QVariant &state) override;

Q_SIGNALS:
    void pointAChanged(QPointF p);
    void centerChanged(QPointF p);
    void pointBChanged(QPointF p);
    void beginNotchChanged(ZM::NotchShape shape);
    void endNotchChanged(ZM::NotchShape shape);
    void notchSizeChanged(int size);

protected:
    void notchChanged(Notch which) override;
    void notchGeometryChanged() override;

private:
    QPointF m_a;
    QPointF m_center;
    QPointF m_b;
};
