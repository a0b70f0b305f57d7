/*
 * Defines the virtual destructor out of line, inside the library.
 */
#include "ISegmentLengthDefined.h"

ISegmentLengthDefined::~ISegmentLengthDefined() = default;
