/*
 * Sets up three steps: the first moves all three points together, the second moves p2 and p3, the
 * third p3 alone. Step three sets no start value for p3, because step two leaves it on p2 and the
 * handle begins there.
 */
#include "ZGISegment3pPlacer.h"

#include "ZGIPlacerSupport_p.h"

#include <GeometryUtils.h>
#include <ZMeasurementSegment3p.h>

#include <QtCore/QLineF>

ZGISegment3pPlacer::ZGISegment3pPlacer(QSharedPointer<ZMeasurementSegment3p> placed)
    : ZGIStepPlacer<ZMeasurementSegment3p>(std::move(placed))
{
    ZGIPlaceStep p1;
    p1.onStart = [this](const QPointF &s) {
        measurement()->setP1(s);
        measurement()->setP2(s);
        measurement()->setP3(s);
        measurement()->setConstructionLines(true);
    };
    p1.mapPoint = [this](const QPointF &p, Qt::KeyboardModifiers) {
        measurement()->setP1(p);
        measurement()->setP2(p);
        measurement()->setP3(p);
        return p;
    };

    ZGIPlaceStep p2;
    p2.mapPoint = [this](const QPointF &p, Qt::KeyboardModifiers modifiers) {
        const QPointF q = ZGIPlacerSupport::snapWithCtrl(measurement()->p1(), p, modifiers);
        measurement()->setP2(q);
        measurement()->setP3(q);
        return q;
    };
    p2.handleStartPos = [this] { return measurement()->p1(); };

    ZGIPlaceStep p3;
    p3.onStart = [this](const QPointF &) { measurement()->setConstructionLines(false); };
    p3.mapPoint = [this](const QPointF &p, Qt::KeyboardModifiers) {
        const QSharedPointer<ZMeasurementSegment3p> m = measurement();
        const QLineF base(m->p1(), m->p2());
        // For a base from (0, 0) to (10, 0) base.angle() is 0, so the line is asked for at -90
        // degrees. A pointer at (5, -3) then meets the base at (5, 0) and is accepted; one at (12,
        // -3) passes beyond its end and is not.
        const QLineF towardsBase = GeometryUtils::createAngleLineFrom(p, base.angle() - 90.0, 0.0, 50000.0);
        // A base of zero length gives no bounded intersection, so p3 then stays on p2.
        if (base.intersects(towardsBase, nullptr) != QLineF::BoundedIntersection)
            return m->p3();
        m->setP3(p);
        return p;
    };
    p3.handleStartPos = [this] { return measurement()->p3(); };

    setSteps({p1, p2, p3});
    ZGIPlacerSupport::showStatusTip(QObject::tr("Press \"Ctrl\" to modify segment with step 15 degrees."));
}

ZGISegment3pPlacer::~ZGISegment3pPlacer() = default;
