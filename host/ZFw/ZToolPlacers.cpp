#include "ZToolPlacers.h"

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
#include <ZMeasurementCircle2p.h>
#include <ZMeasurementCircle2p2.h>
#include <ZMeasurementCircle3p.h>
#include <ZMeasurementCircle3p2.h>
#include <ZMeasurementCircleInside2p.h>
#include <ZMeasurementCircleInside3p.h>
#include <ZMeasurementEllipse3p.h>
#include <ZMeasurementParallel.h>
#include <ZMeasurementPoint.h>
#include <ZMeasurementPolyLine.h>
#include <ZMeasurementPolygon.h>
#include <ZMeasurementRectBase.h>
#include <ZMeasurementSegment.h>
#include <ZMeasurementSegment3p.h>
#include <ZMeasurementText.h>

#include <QtCore/QHash>

#include <functional>

namespace {

using Maker = std::function<ZGIPlacerBase *(const QSharedPointer<ZMeasurement> &)>;

// A placer over the measurement seen as the kind the placer places; null
// when the measurement is not of that kind.
template <class Placer, class Kind>
Maker maker()
{
    return [](const QSharedPointer<ZMeasurement> &measurement) -> ZGIPlacerBase * {
        const QSharedPointer<Kind> typed = measurement.objectCast<Kind>();
        return typed ? new Placer(typed) : nullptr;
    };
}

const QHash<QString, Maker> &table()
{
    static const QHash<QString, Maker> makers = {
        {QStringLiteral("ZMeasurementAngle"), maker<ZGIAnglePlacer, ZMeasurementAngle>()},
        {QStringLiteral("ZMeasurementAngle4P"), maker<ZGIAngle4PPlacer, ZMeasurementAngle4P>()},
        {QStringLiteral("ZMeasurementArc"), maker<ZGIShapePlacer, ZMeasurementRectBase>()},
        {QStringLiteral("ZMeasurementCircle2p2"), maker<ZGICircle2p2Placer, ZMeasurementCircle2p2>()},
        {QStringLiteral("ZMeasurementCircle2p"), maker<ZGICircleByTwoPointsPlacer, ZMeasurementCircle2p>()},
        {QStringLiteral("ZMeasurementCircle3p2"), maker<ZGICircle3p2Placer, ZMeasurementCircle3p2>()},
        {QStringLiteral("ZMeasurementCircle3p"), maker<ZGICircleByThreePointsPlacer, ZMeasurementCircle3p>()},
        {QStringLiteral("ZMeasurementCircleInside2p"), maker<ZGIRing2pPlacer, ZMeasurementCircleInside2p>()},
        {QStringLiteral("ZMeasurementCircleInside3p"), maker<ZGIRing3pPlacer, ZMeasurementCircleInside3p>()},
        {QStringLiteral("ZMeasurementEllipse"), maker<ZGIShapePlacer, ZMeasurementRectBase>()},
        {QStringLiteral("ZMeasurementEllipse3p"), maker<ZGIEllipseByThreePointsPlacer, ZMeasurementEllipse3p>()},
        {QStringLiteral("ZMeasurementParallel"), maker<ZGIParallelPlacer, ZMeasurementParallel>()},
        {QStringLiteral("ZMeasurementPoint"), maker<ZGIPointPlacer, ZMeasurementPoint>()},
        {QStringLiteral("ZMeasurementPolyLine"), maker<ZGIPolylinePlacer, ZMeasurementPolyLine>()},
        {QStringLiteral("ZMeasurementPolyLineWithNotches"), maker<ZGIPolylinePlacer, ZMeasurementPolyLine>()},
        {QStringLiteral("ZMeasurementPolygon"), maker<ZGIPolygonPlacer, ZMeasurementPolygon>()},
        {QStringLiteral("ZMeasurementRect"), maker<ZGIShapePlacer, ZMeasurementRectBase>()},
        {QStringLiteral("ZMeasurementSegment"), maker<ZGISegmentPlacer, ZMeasurementSegment>()},
        {QStringLiteral("ZMeasurementSegment3p"), maker<ZGISegment3pPlacer, ZMeasurementSegment3p>()},
        {QStringLiteral("ZMeasurementSegmentWithNotches"), maker<ZGISegmentPlacer, ZMeasurementSegment>()},
        {QStringLiteral("ZMeasurementMicrometer"), maker<ZGISegmentPlacer, ZMeasurementSegment>()},
        {QStringLiteral("ZMeasurementTextSimple"), maker<ZGIShapePlacer, ZMeasurementRectBase>()},
        {QStringLiteral("ZMeasurementText"), maker<ZGITextPlacer, ZMeasurementText>()},
    };
    return makers;
}

} // namespace

ZGIPlacerBase *ZToolPlacers::create(const QSharedPointer<ZMeasurement> &measurement)
{
    if (!measurement)
        return nullptr;
    const auto it = table().constFind(QString::fromUtf8(measurement->metaObject()->className()));
    return it == table().cend() ? nullptr : (*it)(measurement);
}

bool ZToolPlacers::canPlace(const QString &className)
{
    return table().contains(className);
}

QStringList ZToolPlacers::classNames()
{
    return table().keys();
}
