#pragma once

#include "ZMeasurementRectBase.h"

#include <ZValue.h>

// The ellipse inscribed in rect(), turned like the rectangle. Values:
// "radius", "area" and "perimeter" (computed exactly, not approximated),
// with the rectangle's "width" and "height".
class ZM_EXPORT ZMeasurementEllipse : public ZMeasurementRectBase
{
    Q_OBJECT

public:
    Q_INVOKABLE ZMeasurementEllipse();
    ~ZMeasurementEllipse() override;

    // The larger semi-axis; for a circle its radius.
    ZValue radius() const;

    QVariant legendValue(const QString &key) const override;
};
