// The tools whose placers this library has, by name, each with the points
// that a script compares.

#include "PlacerTools.h"

#include <ZGIShapePlacer.h>

#include <ZMeasurementArc.h>
#include <ZMeasurementEllipse.h>
#include <ZMeasurementRect.h>
#include <ZMeasurementTextSimple.h>

namespace {

template <class M, class Placer, class PlacedAs = M>
PlacerTool tool(const char *name, QStringList properties)
{
    return {QString::fromLatin1(name), [] { return QSharedPointer<ZMeasurement>(new M); },
            [](const QSharedPointer<ZMeasurement> &m) { return new Placer(qSharedPointerCast<PlacedAs>(m)); },
            std::move(properties)};
}

} // namespace

namespace PlacerTools {

QList<PlacerTool> libraryTools()
{
    const QStringList rect{"rect", "transformOriginPoint"};
    return {
        tool<ZMeasurementRect, ZGIShapePlacer, ZMeasurementRectBase>("rect", rect),
        tool<ZMeasurementEllipse, ZGIShapePlacer, ZMeasurementRectBase>("ellipse", rect),
        tool<ZMeasurementArc, ZGIShapePlacer, ZMeasurementRectBase>("arc", rect),
        tool<ZMeasurementTextSimple, ZGIShapePlacer, ZMeasurementRectBase>("simple text", rect),
    };
}

} // namespace PlacerTools
