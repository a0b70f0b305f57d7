#pragma once

#include "ZMRectCore.h"
#include "ZMeasurement.h"

#include <QtGui/QPolygonF>

// A measurement on a rectangle turned by angle() degrees (counter-clockwise on
// screen) about transformOriginPoint(). rect() and boundingRect() are in the
// unrotated frame; transform() maps that frame into the parent's coordinates,
// the same mapping as an item with rotation -angle() about the origin.
class ZM_EXPORT ZMeasurementRectBase : public ZMeasurement
{
    Q_OBJECT
    Q_PROPERTY(QRectF rect READ rect WRITE setRect NOTIFY rectChanged)
    Q_PROPERTY(double angle READ angle WRITE setAngle NOTIFY angleChanged)
    Q_PROPERTY(QPointF transformOriginPoint READ transformOriginPoint WRITE setTransformOriginPoint
                   NOTIFY transformOriginPointChanged)

public:
    Q_INVOKABLE ZMeasurementRectBase();
    ~ZMeasurementRectBase() override;

    QRectF rect() const;
    double angle() const;
    QPointF transformOriginPoint() const;
    ZMRectCore core() const;
    // The rotation about the origin, unrotated frame to parent coordinates.
    QTransform transform() const;
    // The turned rectangle's corners in parent coordinates.
    QPolygonF polygon() const;
    // Whether the coordinates the kind's values are computed from are all
    // finite; where not, every geometric value is absent.
    virtual bool hasFiniteGeometry() const;

    virtual void setRect(const QRectF &rect);
    virtual void setAngle(double angle);
    virtual void setTransformOriginPoint(const QPointF &origin);
    virtual void setCore(const ZMRectCore &core);

    QRectF boundingRect() const override;
    QRectF measurementBoundingRect() const override;
    QVariant legendValue(const QString &key) const override;
    void applyTransform(const QTransform &t) override;
    QVariant geometryState() const override;
    void setGeometryState(const QVariant &state) override;

Q_SIGNALS:
    void rectChanged(QRectF rect);
    void angleChanged(double angle);
    void transformOriginPointChanged(QPointF origin);

protected:
    // Sets the core and signals what changed, then geometryUpdated unless
    // told not to (for kinds that add signals of their own before it).
    bool assignCore(const ZMRectCore &core, bool finish = true);

private:
    ZMRectCore m_core;
};
