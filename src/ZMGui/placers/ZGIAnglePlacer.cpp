/*
 * Describes the placing of an angle as three steps that write straight into the measurement and
 * turn the handles to match. Moving a point changes the direction of a leg, so a step also turns
 * the handles of earlier steps that lie on that leg. The later steps read the points placed before
 * them from the measurement, which makes their order in setSteps() binding.
 */
#include "ZGIAnglePlacer.h"

#include "ZGIHandlePlacement.h"
#include "ZGIPlacerSupport_p.h"

#include <ZMGeometryUtils.h>
#include <ZMeasurementAngle.h>

#include <QtCore/QLineF>

ZGIAnglePlacer::ZGIAnglePlacer(QSharedPointer<ZMeasurementAngle> placed)
    : ZGIStepPlacer<ZMeasurementAngle>(std::move(placed))
{
    ZGIPlaceStep a;
    a.onStart = [this](const QPointF &s) {
        measurement()->setPointA(s);
        measurement()->setCenter(s);
        measurement()->setPointB(s);
    };
    a.mapPoint = [this](const QPointF &p, Qt::KeyboardModifiers) {
        measurement()->setPointA(p);
        measurement()->setCenter(p);
        measurement()->setPointB(p);
        return p;
    };

    // No onStart is needed here or in the last step: the step before has already left the points
    // still to be placed on its own point.
    ZGIPlaceStep vertex;
    vertex.mapPoint = [this](const QPointF &p, Qt::KeyboardModifiers modifiers) {
        const QPointF q = ZGIPlacerSupport::snapWithCtrl(measurement()->pointA(), p, modifiers);
        measurement()->setCenter(q);
        measurement()->setPointB(q);
        return q;
    };
    vertex.handleStartPos = [this] { return measurement()->pointA(); };
    vertex.placeHandle = [this](ZGIPlaceHandleRect *handle, const QPointF &) {
        const QSharedPointer<ZMeasurementAngle> m = measurement();
        // The first handle stays at point A but has to turn, since the leg it lies along changes
        // with the vertex. The handle of a step may be null, hence the test.
        if (ZGIPlaceHandleRect *first = stepHandle(0))
            ZM::placeRectHandle(first, m->center(), m->pointA());
        ZM::placeRectHandle(handle, m->pointA(), m->center());
    };

    // The angle between the legs snaps, measured from leg A counter-clockwise.
    ZGIPlaceStep b;
    b.mapPoint = [this](const QPointF &p, Qt::KeyboardModifiers modifiers) {
        const QSharedPointer<ZMeasurementAngle> m = measurement();
        QLineF leg(m->center(), p);
        if (modifiers & (Qt::ControlModifier | Qt::ShiftModifier)) {
            // The difference between the legs is rounded, not the direction on the screen. With
            // leg A at 20 degrees and the pointer at 67, the difference is 47; rounded to 45, it
            // puts the second leg at 65. The difference of two angles can be negative, so it is
            // normalized before the rounding. setAngle() keeps the start and the length of the
            // line, so the end stays as far from the vertex as the pointer is.
            const double ref = QLineF(m->center(), m->pointA()).angle();
            const double r = ZGIPlacerSupport::normalizedDegrees(leg.angle() - ref);
            leg.setAngle(ref + ZMGeometryUtils::roundAngleToRotateWithCtrl(r));
        }
        m->setPointB(leg.p2());
        return leg.p2();
    };
    b.handleStartPos = [this] { return measurement()->center(); };
    b.placeHandle = [this](ZGIPlaceHandleRect *handle, const QPointF &) {
        const QSharedPointer<ZMeasurementAngle> m = measurement();
        if (ZGIPlaceHandleRect *first = stepHandle(0))
            ZM::placeRectHandle(first, m->center(), m->pointA());
        ZM::placeRectHandle(handle, m->center(), m->pointB());
        // The vertex handle depends on both legs, so it is placed again whenever point B moves.
        if (ZGIPlaceHandleRect *vertexHandle = stepHandle(1))
            ZM::placeRectHandleAtVertex(vertexHandle, m->pointA(), m->center(), m->pointB());
    };

    setSteps({a, vertex, b});
    ZGIPlacerSupport::showStatusTip(QObject::tr("Press \"Ctrl\" or \"Shift\" to modify angle with step 15 degrees."));
}

ZGIAnglePlacer::~ZGIAnglePlacer() = default;
