#pragma once

#include "ZMeasurementEllipse.h"

// An ellipse by three points: p1 is the centre, p2 the end of one axis (its
// direction gives the angle), p3 fixes the other semi-axis by its distance
// from the line p1-p2.
class ZM_EXPORT ZMeasurementEllipse3p : public ZMeasurementEllipse
{
    Q_OBJECT
    Q_PROPERTY(QPointF p1 READ p1 WRITE setP1 NOTIFY p1Changed)
    Q_PROPERTY(QPointF p2 READ p2 WRITE setP2 NOTIFY p2Changed)
    Q_PROPERTY(QPointF p3 READ p3 WRITE setP3 NOTIFY p3Changed)

public:
    Q_INVOKABLE ZMeasurementEllipse3p();
    ~ZMeasurementEllipse3p() override;

    QPointF p1() const;
    QPointF p2() const;
    QPointF p3() const;
    void setP1(const QPointF &p);
    void setP2(const QPointF &p);
    void setP3(const QPointF &p);
    void setPoints(const QPointF &p1, const QPointF &p2, const QPointF &p3);

    bool hasFiniteGeometry() const override;
    void applyTransform(const QTransform &t) override;
    QVariant geometryState() const override;
    void setGeometryState(const QVariant &state) override;

Q_SIGNALS:
    void p1Changed(QPointF p);
    void p2Changed(QPointF p);
    void p3Changed(QPointF p);

private:
    QPointF m_p[3];
};
