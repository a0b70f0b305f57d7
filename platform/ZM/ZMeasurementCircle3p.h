#pragma once

#include "CircleP3Data.h"
#include "ZMeasurementCircle.h"

// The circle through three points, computed relative to p1 so that it keeps
// its precision far from the origin. Points that fix no circle (collinear or
// coincident) give the circle on the farthest two as diameter.
class ZM_EXPORT ZMeasurementCircle3p : public ZMeasurementCircle
{
    Q_OBJECT
    Q_PROPERTY(QPointF p1 READ p1 WRITE setP1 NOTIFY p1Changed)
    Q_PROPERTY(QPointF p2 READ p2 WRITE setP2 NOTIFY p2Changed)
    Q_PROPERTY(QPointF p3 READ p3 WRITE setP3 NOTIFY p3Changed)

public:
    Q_INVOKABLE ZMeasurementCircle3p();
    ~ZMeasurementCircle3p() override;

    QPointF p1() const;
    QPointF p2() const;
    QPointF p3() const;
    CircleP3Data data() const;

    void setP1(const QPointF &p);
    void setP2(const QPointF &p);
    void setP3(const QPointF &p);
    void setData(CircleP3Data data);

    bool hasFiniteGeometry() const override;
    void applyTransform(const QTransform &t) override;
    QVariant geometryState() const override;
    void setGeometryState(const QVariant &state) override;

Q_SIGNALS:
    void p1Changed(QPointF p);
    void p2Changed(QPointF p);
    void p3Changed(QPointF p);

private:
    CircleP3Data m_data;
};
