#pragma once

#include "ZMeasurement.h"

#include <QtCore/QLineF>

// The angle between two lines, a-b and c-d, that need not meet.
class ZM_EXPORT ZMeasurementAngle4P : public ZMeasurement
{
    Q_OBJECT
    Q_PROPERTY(QPointF a READ a WRITE setA NOTIFY aChanged)
    Q_PROPERTY(QPointF b READ b WRITE setB NOTIFY bChanged)
    Q_PROPERTY(QPointF c READ c WRITE setC NOTIFY cChanged)
    Q_PROPERTY(QPointF d READ d WRITE setD NOTIFY dChanged)

public:
    // The lines drawn from each measured line to where the two lines meet.
    // Null lines and no intersection when the lines are parallel or one has
    // no length.
    struct ConstructionGeometry
    {
        QLineF constructionLine1;
        QLineF constructionLine2;
        QPointF intersection;
        bool hasIntersection = false;
    };

    Q_INVOKABLE ZMeasurementAngle4P();
    ~ZMeasurementAngle4P() override;

    QPointF a() const;
    QPointF b() const;
    QPointF c() const;
    QPointF d() const;
    QLineF line1() const;
    QLineF line2() const;
    ConstructionGeometry constructionGeometry() const;
    // The angle between the directions a->b and c->d in degrees, 0 to 180,
    // so it depends on the order the points were placed in: reversing one
    // line gives 180 minus the value. 0 when a line has no length; NaN (and
    // the "angle" value absent) when a point is not finite.
    double value() const;

    void setA(const QPointF &p);
    void setB(const QPointF &p);
    void setC(const QPointF &p);
    void setD(const QPointF &p);
    void setAll(const QPointF &a, const QPointF &b, const QPointF &c, const QPointF &d);

    QRectF boundingRect() const override;
    QVariant legendValue(const QString &key) const override;
    void applyTransform(const QTransform &t) override;
    QVariant geometryState() const override;
    void setGeometryState(const QVariant &state) override;

Q_SIGNALS:
    void aChanged(QPointF p);
    void bChanged(QPointF p);
    void cChanged(QPointF p);
    void dChanged(QPointF p);

private:
    QPointF m_p[4];
};
