/*
 * Defines an empty constructor and destructor; all behaviour is inherited from
 * ZMeasurementRectBase.
 */
#include "ZMeasurementRect.h"

ZMeasurementRect::ZMeasurementRect() = default;

ZMeasurementRect::~ZMeasurementRect() = default;
