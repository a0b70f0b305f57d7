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
    // A negative or non-finite radius is taken as 0.
    void setCircle(const QPointF &center, double radius);

protected:
    // Sets the circle's core without geometryUpdated, for kinds that signal
    // their own points first.
    bool assignCircle(const QPointF &center, double radius);
};
