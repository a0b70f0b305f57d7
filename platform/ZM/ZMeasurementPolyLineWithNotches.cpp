/*
 * Joins a polyline with notch settings and turns the notch hooks into signals, with
 * geometryUpdated() for changes that affect the geometry.
 */
#include "ZMeasurementPolyLineWithNotches.h"

ZMeasurementPolyLineWithNotches::ZMeasurementPolyLineWithNotches()
    : ZClassHasNotches(ZM::Tick, ZM::Tick, 10.0)
{
}

ZMeasurementPolyLineWithNotches::~ZMeasurementPolyLineWithNotches() = default;

void ZMeasurementPolyLineWithNotches::notchChanged(Notch which)
{
    switch (which) {
    case Notch::Begin: emit beginNotchChanged(beginNotch()); break;
    case Notch::End: emit endNotchChanged(endNotch()); break;
    // This signal carries an int, hence the integer form of the size.
    case Notch::Size: emit notchSizeChanged(notchSizeAsInt()); break;
    }
}

void ZMeasurementPolyLineWithNotches::notchGeometryChanged()
{
    emit geometryUpdated();
}
