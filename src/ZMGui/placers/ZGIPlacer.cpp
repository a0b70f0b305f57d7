/*
 * Emits the code of the placer template for every measurement kind the header declares extern, so
 * that other translation units link to it instead of generating their own. The full measurement
 * headers are needed because the constructor casts each kind to ZMeasurement, which requires a
 * visible inheritance.
 */
#include "ZGIPlacer.h"

// The export attribute comes from the extern declarations in the header.

#include <ZMeasurementAngle.h>
#include <ZMeasurementAngle4P.h>
#include <ZMeasurementCircle2p.h>
#include <ZMeasurementCircle2p2.h>
#include <ZMeasurementCircle3p.h>
#include <ZMeasurementCircle3p2.h>
#include <ZMeasurementCircleInside2p.h>
#include <ZMeasurementCircleInside3p.h>
#include <ZMeasurementEllipse3p.h>
#include <ZMeasurementParallel.h>
#include <ZMeasurementPoint.h>
#include <ZMeasurementPointsList.h>
#include <ZMeasurementRectBase.h>
#include <ZMeasurementSegment.h>
#include <ZMeasurementSegment3p.h>
#include <ZMeasurementText.h>

// This list must match the extern declarations: a kind declared there but not instantiated here
// would leave its users with unresolved symbols.
template class ZGIPlacer<ZMeasurementAngle>;
template class ZGIPlacer<ZMeasurementAngle4P>;
template class ZGIPlacer<ZMeasurementCircle2p>;
template class ZGIPlacer<ZMeasurementCircle2p2>;
template class ZGIPlacer<ZMeasurementCircle3p>;
template class ZGIPlacer<ZMeasurementCircle3p2>;
template class ZGIPlacer<ZMeasurementCircleInside2p>;
template class ZGIPlacer<ZMeasurementCircleInside3p>;
template class ZGIPlacer<ZMeasurementEllipse3p>;
template class ZGIPlacer<ZMeasurementParallel>;
template class ZGIPlacer<ZMeasurementPoint>;
template class ZGIPlacer<ZMeasurementPointsList>;
template class ZGIPlacer<ZMeasurementRectBase>;
template class ZGIPlacer<ZMeasurementSegment>;
template class ZGIPlacer<ZMeasurementSegment3p>;
template class ZGIPlacer<ZMeasurementText>;
