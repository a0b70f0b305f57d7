/*
 * Compiles the step engine once for each measurement kind the header declares as an extern
 * template, so that users of the header link to this code instead of generating their own. The
 * includes supply the complete types, which the header only forward-declares.
 */
#include "ZGIStepPlacer.h"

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
#include <ZMeasurementRectBase.h>
#include <ZMeasurementSegment.h>
#include <ZMeasurementSegment3p.h>

// A new kind needs a line here as well as its extern declaration in the header; with the extern
// alone, linking can fail.
template class ZGIStepPlacer<ZMeasurementAngle>;
template class ZGIStepPlacer<ZMeasurementAngle4P>;
template class ZGIStepPlacer<ZMeasurementCircle2p>;
template class ZGIStepPlacer<ZMeasurementCircle2p2>;
template class ZGIStepPlacer<ZMeasurementCircle3p>;
template class ZGIStepPlacer<ZMeasurementCircle3p2>;
template class ZGIStepPlacer<ZMeasurementCircleInside2p>;
template class ZGIStepPlacer<ZMeasurementCircleInside3p>;
template class ZGIStepPlacer<ZMeasurementEllipse3p>;
template class ZGIStepPlacer<ZMeasurementParallel>;
template class ZGIStepPlacer<ZMeasurementRectBase>;
template class ZGIStepPlacer<ZMeasurementSegment>;
template class ZGIStepPlacer<ZMeasurementSegment3p>;
