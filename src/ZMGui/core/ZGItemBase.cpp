/*
 * Compiles the shared item template once for each pairing of a measurement class with a Qt
 * graphics base, so that its member code lives in this library. The header declares the same pairs
 * extern, which keeps other sources from instantiating them and makes them link to the code
 * generated here. The two lists must stay in step: a pair declared there but absent here ends in
 * unresolved symbols.
 */
#include "ZGItemBase.h"

// The export attribute comes from the extern declarations in the header.

#include <ZMeasurementAngle.h>
#include <ZMeasurementAngle4P.h>
#include <ZMeasurementArc.h>
#include <ZMeasurementCircle2p2.h>
#include <ZMeasurementCircle3p2.h>
#include <ZMeasurementEllipse.h>
#include <ZMeasurementGroup.h>
#include <ZMeasurementMicrometer.h>
#include <ZMeasurementParallel.h>
#include <ZMeasurementPoint.h>
#include <ZMeasurementPolyLine.h>
#include <ZMeasurementPolyLineWithNotches.h>
#include <ZMeasurementPolygon.h>
#include <ZMeasurementRectBase.h>
#include <ZMeasurementRing.h>
#include <ZMeasurementSegment.h>
#include <ZMeasurementSegment3p.h>
#include <ZMeasurementSegmentWithNotches.h>
#include <ZMeasurementTextBase.h>
#include <ZMeasurementTextSimple.h>

// Explicit instantiation compiles every member, used or not, so the second argument must supply
// whatever the template calls on Q, such as a constructor taking nullptr, setSelected() and
// paint().
template class ZGItemBase<ZMeasurementAngle, IPH_QGraphicsPathItem>;
template class ZGItemBase<ZMeasurementAngle4P, IPH_QGraphicsPathItem>;
template class ZGItemBase<ZMeasurementArc, IPH_QGraphicsPathItem>;
template class ZGItemBase<ZMeasurementMicrometer, IPH_QGraphicsPathItem>;
template class ZGItemBase<ZMeasurementParallel, IPH_QGraphicsPathItem>;
template class ZGItemBase<ZMeasurementPoint, IPH_QGraphicsPathItem>;
template class ZGItemBase<ZMeasurementPolyLine, IPH_QGraphicsPathItem>;
template class ZGItemBase<ZMeasurementPolyLineWithNotches, IPH_QGraphicsPathItem>;
template class ZGItemBase<ZMeasurementSegment, IPH_QGraphicsPathItem>;
template class ZGItemBase<ZMeasurementSegment3p, IPH_QGraphicsPathItem>;
template class ZGItemBase<ZMeasurementSegmentWithNotches, IPH_QGraphicsPathItem>;
template class ZGItemBase<ZMeasurementTextSimple, IPH_QGraphicsPathItem>;
template class ZGItemBase<ZMeasurementCircle2p2, IPH_QGraphicsItemGroup>;
template class ZGItemBase<ZMeasurementCircle3p2, IPH_QGraphicsItemGroup>;
template class ZGItemBase<ZMeasurementRing, IPH_QGraphicsItemGroup>;
template class ZGItemBase<ZMeasurementGroup, IPH_QGraphicsItemGroup>;
template class ZGItemBase<ZMeasurementEllipse, IPH_QGraphicsEllipseItem>;
template class ZGItemBase<ZMeasurementRectBase, IPH_QGraphicsRectItem>;
template class ZGItemBase<ZMeasurementPolygon, IPH_QGraphicsPolygonItem>;
// A second graphics base for a measurement class already listed makes a separate class with its
// own code, so it needs its own line.
template class ZGItemBase<ZMeasurementRectBase, IGItemPressableHoverable<QGraphicsPathItem>>;
template class ZGItemBase<ZMeasurementTextBase, QGraphicsItemGroup>;
template class ZGItemBase<ZMeasurementTextBase, IGItemPressableHoverable<QGraphicsTextItem>>;
