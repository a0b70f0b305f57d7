#pragma once

#include "zm_global.h"

// Marks a measurement whose length is defined elsewhere (a calibrated scale):
// it gets an editor without handles.
class ZM_EXPORT ISegmentLengthDefined
{
public:
    virtual ~ISegmentLengthDefined();
};
