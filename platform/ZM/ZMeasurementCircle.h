#pragma once

#include "ZMeasurementEllipse.h"

// A circle: an unturned square rect() about center() with its origin there.
class ZM_EXPORT ZMeasurementCircle : public ZMeasurementEllipse
{
    Q_OBJECT

public:
    Q_INVOKABLE ZMeasurementCircle();
    ~ZMeasurementCircle() override;

    QPointF center() const;
    // A negative or non-finite radius is taken as 0; a circle set from a
    // non-finite centre or radius has no values.
    void setCircle(const QPointF &center, double radius);

    void setCore(const ZMRectCore &core) override;
    bool hasFiniteGeometry() const override;

protected:
    // Sets the circle's core without geometryUpdated, for kinds that signal
    // their own points first.
    bool assignCircle(const QPointF &center, double radius);

private:
    bool m_finite = true;
};
