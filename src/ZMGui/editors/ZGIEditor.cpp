/*
 * Compiles ZGIEditor once for each measurement type in the list, so that other units which include
 * the template's header link to these copies instead of making their own.
 */
#include "ZGIEditor.h"

#include <ISegmentLengthDefined.h>
#include <ZMeasurementAngle.h>
#include <ZMeasurementAngle4P.h>
#include <ZMeasurementCircle2p.h>
#include <ZMeasurementCircle2p2.h>
#include <ZMeasurementCircle3p.h>
#include <ZMeasurementCircle3p2.h>
#include <ZMeasurementCircleInside2p.h>
#include <ZMeasurementCircleInside3p.h>
#include <ZMeasurementEllipse3p.h>
#include <ZMeasurementGroup.h>
#include <ZMeasurementParallel.h>
#include <ZMeasurementPoint.h>
#include <ZMeasurementPointsList.h>
#include <ZMeasurementRectBase.h>
#include <ZMeasurementSegment.h>
#include <ZMeasurementSegment3p.h>

// The list has to match the extern declarations in ZGIEditor.h: a type declared there but not
// instantiated here leaves unresolved symbols at link time. The includes above supply the complete
// classes, which that header only names.
template class ZGIEditor<ZMeasurementAngle>;
template class ZGIEditor<ZMeasurementAngle4P>;
template class ZGIEditor<ZMeasurementCircle2p>;
template class ZGIEditor<ZMeasurementCircle2p2>;
template class ZGIEditor<ZMeasurementCircle3p>;
template class ZGIEditor<ZMeasurementCircle3p2>;
template class ZGIEditor<ZMeasurementCircleInside2p>;
template class ZGIEditor<ZMeasurementCircleInside3p>;
template class ZGIEditor<ZMeasurementEllipse3p>;
template class ZGIEditor<ZMeasurementGroup>;
template class ZGIEditor<ZMeasurementParallel>;
template class ZGIEditor<ZMeasurementPoint>;
template class ZGIEditor<ZMeasurementPointsList>;
template class ZGIEditor<ZMeasurementRectBase>;
template class ZGIEditor<ZMeasurementSegment>;
template class ZGIEditor<ZMeasurementSegment3p>;
template class ZGIEditor<ISegmentLengthDefined>;
