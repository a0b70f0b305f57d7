/*
 * Sets up two steps: the first keeps both ends together under the pointer, the second moves p2
 * while p1 stays. In each step the engine calls mapPoint before placeHandle, so the handles are
 * placed from ends already written to the measurement rather than from the point passed in.
 */
#include "ZGISegmentPlacer.h"

#include "ZGIHandlePlacement.h"
#include "ZGIPlacerSupport_p.h"

#include <ZMeasurementSegment.h>

ZGISegmentPlacer::ZGISegmentPlacer(QSharedPointer<ZMeasurementSegment> placed)
    : ZGIStepPlacer<ZMeasurementSegment>(std::move(placed))
{
    ZGIPlaceStep p1;
    p1.onStart = [this](const QPointF &s) {
        measurement()->setP1(s);
        measurement()->setP2(s);
    };
    p1.mapPoint = [this](const QPointF &p, Qt::KeyboardModifiers) {
        measurement()->setP1(p);
        measurement()->setP2(p);
        return p;
    };
    p1.placeHandle = [this](ZGIPlaceHandleRect *handle, const QPointF &) {
        ZM::placeRectHandle(handle, measurement()->p2(), measurement()->p1());
    };

    ZGIPlaceStep p2;
    p2.mapPoint = [this](const QPointF &p, Qt::KeyboardModifiers modifiers) {
        const QPointF q = ZGIPlacerSupport::snapWithCtrl(measurement()->p1(), p, modifiers);
        measurement()->setP2(q);
        return q;
    };
    p2.handleStartPos = [this] { return measurement()->p1(); };
    p2.placeHandle = [this](ZGIPlaceHandleRect *handle, const QPointF &) {
        // Moving p2 turns the whole segment, so the first handle has to be placed again too. Both
        // calls name the handle's own end last, which is why p1 and p2 swap places.
        const QSharedPointer<ZMeasurementSegment> m = measurement();
        if (ZGIPlaceHandleRect *first = stepHandle(0))
            ZM::placeRectHandle(first, m->p2(), m->p1());
        ZM::placeRectHandle(handle, m->p1(), m->p2());
        update();
    };

    setSteps({p1, p2});
    ZGIPlacerSupport::showStatusTip(QObject::tr("Press \"Ctrl\" to modify segment with step 15 degrees."));
}

ZGISegmentPlacer::~ZGISegmentPlacer() = default;
