/*
 * Joins a segment with a pair of end marks by turning the notch hooks into signals. A changed mark
 * or size gets its own signal, and notchGeometryChanged() is passed on as geometryUpdated(), as if
 * the points had moved.
 */
#include "ZMeasurementSegmentWithNotches.h"

ZMeasurementSegmentWithNotches::ZMeasurementSegmentWithNotches()
    : ZClassHasNotches(ZM::Tick, ZM::Tick, 10.0)
{
}

ZMeasurementSegmentWithNotches::~ZMeasurementSegmentWithNotches() = default;

void ZMeasurementSegmentWithNotches::notchChanged(Notch which)
{
    switch (which) {
    case Notch::Begin: emit beginNotchChanged(beginNotch()); break;
    case Notch::End: emit endNotchChanged(endNotch()); break;
    case Notch::Size: emit notchSizeChanged(notchSizeAsInt()); break;
    }
}

void ZMeasurementSegmentWithNotches::notchGeometryChanged()
{
    emit geometryUpdated();
}
