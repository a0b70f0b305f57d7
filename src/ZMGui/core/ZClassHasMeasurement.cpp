/*
 * Builds the holder template once for each measurement class listed here and for the length
 * interface. The measurement headers are included because toBase() asks whether M derives from
 * ZMeasurement, which needs the complete class, while the template's header only forward declares
 * these classes. Units that include that header then link to the instances made here.
 */
#include "ZClassHasMeasurement.h"

// The export attribute comes from the extern declarations in the header.

#include <ISegmentLengthDefined.h>
#include <ZMeasurementAngle.h>
#include <ZMeasurementAngle4P.h>
#include <ZMeasurementArc.h>
#include <ZMeasurementCircle2p.h>
#include <ZMeasurementCircle2p2.h>
#include <ZMeasurementCircle3p.h>
#include <ZMeasurementCircle3p2.h>
#include <ZMeasurementCircleInside2p.h>
#include <ZMeasurementCircleInside3p.h>
#include <ZMeasurementEllipse.h>
#include <ZMeasurementEllipse3p.h>
#include <ZMeasurementGroup.h>
#include <ZMeasurementMicrometer.h>
#include <ZMeasurementParallel.h>
#include <ZMeasurementPoint.h>
#include <ZMeasurementPointsList.h>
#include <ZMeasurementPolyLine.h>
#include <ZMeasurementPolyLineWithNotches.h>
#include <ZMeasurementPolygon.h>
#include <ZMeasurementRect.h>
#include <ZMeasurementRectBase.h>
#include <ZMeasurementRing.h>
#include <ZMeasurementSegment.h>
#include <ZMeasurementSegment3p.h>
#include <ZMeasurementSegmentWithNotches.h>
#include <ZMeasurementText.h>
#include <ZMeasurementTextBase.h>
#include <ZMeasurementTextSimple.h>

// These definitions pair with the extern declarations in the header. Dropping one here while its
// declaration stays leaves users of that holder with unresolved symbols. A new kind needs its
// include and definition here, and a forward and an extern declaration there.
template class ZClassHasMeasurement<ZMeasurementAngle>;
template class ZClassHasMeasurement<ZMeasurementAngle4P>;
template class ZClassHasMeasurement<ZMeasurementArc>;
template class ZClassHasMeasurement<ZMeasurementCircle2p>;
template class ZClassHasMeasurement<ZMeasurementCircle2p2>;
template class ZClassHasMeasurement<ZMeasurementCircle3p>;
template class ZClassHasMeasurement<ZMeasurementCircle3p2>;
template class ZClassHasMeasurement<ZMeasurementCircleInside2p>;
template class ZClassHasMeasurement<ZMeasurementCircleInside3p>;
template class ZClassHasMeasurement<ZMeasurementEllipse>;
template class ZClassHasMeasurement<ZMeasurementEllipse3p>;
template class ZClassHasMeasurement<ZMeasurementGroup>;
template class ZClassHasMeasurement<ZMeasurementMicrometer>;
template class ZClassHasMeasurement<ZMeasurementParallel>;
template class ZClassHasMeasurement<ZMeasurementPoint>;
template class ZClassHasMeasurement<ZMeasurementPointsList>;
template class ZClassHasMeasurement<ZMeasurementPolyLine>;
template class ZClassHasMeasurement<ZMeasurementPolyLineWithNotches>;
template class ZClassHasMeasurement<ZMeasurementPolygon>;
template class ZClassHasMeasurement<ZMeasurementRect>;
// Each instance is a class of its own: a holder of ZMeasurementRectBase and a holder of
// ZMeasurementRect share only IZClassHasMeasurement, whatever the relation between the two
// measurement classes.
template class ZClassHasMeasurement<ZMeasurementRectBase>;
template class ZClassHasMeasurement<ZMeasurementRing>;
template class ZClassHasMeasurement<ZMeasurementSegment>;
template class ZClassHasMeasurement<ZMeasurementSegment3p>;
template class ZClassHasMeasurement<ZMeasurementSegmentWithNotches>;
template class ZClassHasMeasurement<ZMeasurementText>;
template class ZClassHasMeasurement<ZMeasurementTextBase>;
template class ZClassHasMeasurement<ZMeasurementTextSimple>;
// As an interface outside the ZMeasurement hierarchy, this one takes the dynamic cast in toBase(),
// which needs the complete type from its include.
template class ZClassHasMeasurement<ISegmentLengthDefined>;
