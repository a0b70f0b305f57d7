/*
 * Describes the placing of a two-point circle as two steps: the first moves both points together,
 * the second moves P2 alone.
 */
#include "ZGICircleByTwoPointsPlacer.h"

#include <ZMeasurementCircle2p.h>

ZGICircleByTwoPointsPlacer::ZGICircleByTwoPointsPlacer(QSharedPointer<ZMeasurementCircle2p> placed)
    : ZGIStepPlacer<ZMeasurementCircle2p>(std::move(placed))
{
    ZGIPlaceStep p1;
    p1.onStart = [this](const QPointF &s) {
        measurement()->setP1(s);
        measurement()->setP2(s);
    };
    p1.mapPoint = [this](const QPointF &q, Qt::KeyboardModifiers) {
        measurement()->setP1(q);
        measurement()->setP2(q);
        return q;
    };

    ZGIPlaceStep p2;
    p2.onStart = [this](const QPointF &) { measurement()->setP2(measurement()->p1()); };
    p2.mapPoint = [this](const QPointF &q, Qt::KeyboardModifiers) {
        measurement()->setP2(q);
        return q;
    };
    // Reads P1, the point onStart puts P2 on, so the answer does not depend on whether onStart has
    // already run.
    p2.handleStartPos = [this] { return measurement()->p1(); };

    setSteps({p1, p2});
}

ZGICircleByTwoPointsPlacer::~ZGICircleByTwoPointsPlacer() = default;
