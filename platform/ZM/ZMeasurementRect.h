/*
 * Declares a rectangle kind that adds no state or behaviour to ZMeasurementRectBase.
 */
#pragma once

#include "ZMeasurementRectBase.h"

// A (possibly turned) rectangle.
class ZM_EXPORT ZMeasurementRect : public ZMeasurementRectBase
{
    Q_OBJECT

public:
    Q_INVOKABLE ZMeasurementRect();
    ~ZMeasurementRect() override;
};
