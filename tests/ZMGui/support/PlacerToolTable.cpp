// The tools whose placers this library has, by name, each with the points
// that a script compares.

#include "PlacerTools.h"

#include <ZGIAngle4PPlacer.h>
#include <ZGIAnglePlacer.h>
#include <ZGICircle2p2Placer.h>
#include <ZGICircle3p2Placer.h>
#include <ZGICircleByThreePointsPlacer.h>
#include <ZGICircleByTwoPointsPlacer.h>
#include <ZGIEllipseByThreePointsPlacer.h>
#include <ZGIParallelPlacer.h>
#include <ZGIPointPlacer.h>
#include <ZGIPolygonPlacer.h>
#include <ZGIPolylinePlacer.h>
#include <ZGIRing2pPlacer.h>
#include <ZGIRing3pPlacer.h>
#include <ZGISegment3pPlacer.h>
#include <ZGISegmentPlacer.h>
#include <ZGIShapePlacer.h>
#include <ZGITextPlacer.h>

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
#include <ZMeasurementParallel.h>
#include <ZMeasurementMicrometer.h>
#include <ZMeasurementPoint.h>
#include <ZMeasurementPolyLine.h>
#include <ZMeasurementPolyLineWithNotches.h>
#include <ZMeasurementPolygon.h>
#include <ZMeasurementRect.h>
#include <ZMeasurementSegment.h>
#include <ZMeasurementSegment3p.h>
#include <ZMeasurementSegmentWithNotches.h>
#include <ZMeasurementText.h>
#include <ZMeasurementTextSimple.h>

namespace {

// M is the type that gets created and PlacedAs the type the placer's constructor is given, which
// differ where one placer serves several measurements. For "micrometer" a ZMeasurementMicrometer
// is made, then handed to ZGISegmentPlacer as a ZMeasurementSegment. PlacedAs must be M or a base
// of it, because qSharedPointerCast is a static cast and checks nothing at run time.
template <class M, class Placer, class PlacedAs = M>
PlacerTool tool(const char *name, QStringList properties)
{
    // The lambdas capture nothing, so a PlacerTool can be copied freely and two calls of
    // createMeasurement never share an object. The cast pointer keeps the reference count of m, so
    // the measurement lives as long as either side holds it.
    return {QString::fromLatin1(name), [] { return QSharedPointer<ZMeasurement>(new M); },
            [](const QSharedPointer<ZMeasurement> &m) { return new Placer(qSharedPointerCast<PlacedAs>(m)); },
            std::move(properties)};
}

} // namespace

namespace PlacerTools {

// Builds a new list on every call, so a caller that wants lasting pointers to entries has to keep
// the list. Property names are looked up as strings at run time: a misspelled one still compiles
// and reads as the point (0,0). Their order is the order of the points in a script's "=>" part, so
// "angle" lists pointA, center, pointB.
QList<PlacerTool> libraryTools()
{
    // Shared by the four tools that ZGIShapePlacer places. With a QRectF and a QPointF behind
    // these names, a script compares three points: top-left, bottom-right and transform origin.
    const QStringList rect{"rect", "transformOriginPoint"};
    // The names are the keys for PlacerTools::find, which returns the first match, so a duplicate
    // further down would never be reached. The single "points" property of the polyline and
    // polygon tools can expand to many points, so the number a script lists grows with the
    // placement.
    return {
        tool<ZMeasurementAngle, ZGIAnglePlacer>("angle", {"pointA", "center", "pointB"}),
        tool<ZMeasurementAngle4P, ZGIAngle4PPlacer>("angle4p", {"a", "b", "c", "d"}),
        tool<ZMeasurementSegment, ZGISegmentPlacer>("segment", {"p1", "p2"}),
        tool<ZMeasurementSegmentWithNotches, ZGISegmentPlacer, ZMeasurementSegment>("segment with notches", {"p1", "p2"}),
        tool<ZMeasurementMicrometer, ZGISegmentPlacer, ZMeasurementSegment>("micrometer", {"p1", "p2"}),
        tool<ZMeasurementSegment3p, ZGISegment3pPlacer>("segment3p", {"p1", "p2", "p3"}),
        tool<ZMeasurementRect, ZGIShapePlacer, ZMeasurementRectBase>("rect", rect),
        tool<ZMeasurementEllipse, ZGIShapePlacer, ZMeasurementRectBase>("ellipse", rect),
        tool<ZMeasurementArc, ZGIShapePlacer, ZMeasurementRectBase>("arc", rect),
        tool<ZMeasurementTextSimple, ZGIShapePlacer, ZMeasurementRectBase>("simple text", rect),
        tool<ZMeasurementCircle2p, ZGICircleByTwoPointsPlacer>("circle2p", {"p1", "p2"}),
        tool<ZMeasurementCircle3p, ZGICircleByThreePointsPlacer>("circle3p", {"p1", "p2", "p3"}),
        tool<ZMeasurementCircle2p2, ZGICircle2p2Placer>("circle2p2", {"p1", "p2", "p3", "p4"}),
        tool<ZMeasurementCircle3p2, ZGICircle3p2Placer>("circle3p2", {"p1", "p2", "p3", "p4", "p5", "p6"}),
        tool<ZMeasurementCircleInside2p, ZGIRing2pPlacer>("ring2p", {"p1", "p2", "p3"}),
        tool<ZMeasurementCircleInside3p, ZGIRing3pPlacer>("ring3p", {"p1", "p2", "p3", "p4"}),
        tool<ZMeasurementEllipse3p, ZGIEllipseByThreePointsPlacer>("ellipse3p", {"p1", "p2", "p3"}),
        tool<ZMeasurementParallel, ZGIParallelPlacer>("parallel", {"p1", "p2", "p3", "p4"}),
        tool<ZMeasurementPoint, ZGIPointPlacer>("point", {"point"}),
        tool<ZMeasurementPolyLine, ZGIPolylinePlacer>("polyline", {"points"}),
        tool<ZMeasurementPolyLineWithNotches, ZGIPolylinePlacer, ZMeasurementPolyLine>("polyline with notches",
                                                                                     {"points"}),
        tool<ZMeasurementPolygon, ZGIPolygonPlacer>("polygon", {"points"}),
        tool<ZMeasurementText, ZGITextPlacer>("text", {"rect", "transformOriginPoint"}),
    };
}

} // namespace PlacerTools
