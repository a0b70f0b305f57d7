/*
 * Sets up the three steps that the step engine runs in order. Every mapPoint writes the pointer
 * position into the measurement first and only then reads the point back, so the handle follows
 * the stored value. Steps two and three begin from the point the step before left, so their order
 * cannot be swapped.
 */
#include "ZGIRing2pPlacer.h"

#include "ZGIPlacerSupport_p.h"

#include <ZMeasurementCircleInside2p.h>

ZGIRing2pPlacer::ZGIRing2pPlacer(QSharedPointer<ZMeasurementCircleInside2p> placed)
    : ZGIStepPlacer<ZMeasurementCircleInside2p>(std::move(placed))
{
    // Each mapPoint answers with the point as the measurement keeps it.
    ZGIPlaceStep p1;
    p1.onStart = [this](const QPointF &s) { ZGIPlacerSupport::gatherFromP1(*measurement(), s); };
    p1.mapPoint = [this](const QPointF &q, Qt::KeyboardModifiers) {
        ZGIPlacerSupport::gatherFromP1(*measurement(), q);
        return measurement()->p1();
    };

    ZGIPlaceStep p2;
    p2.onStart = [this](const QPointF &) { ZGIPlacerSupport::gatherFromP2(*measurement(), measurement()->p1()); };
    p2.mapPoint = [this](const QPointF &q, Qt::KeyboardModifiers) {
        ZGIPlacerSupport::gatherFromP2(*measurement(), q);
        return measurement()->p2();
    };
    p2.handleStartPos = [this] { return measurement()->p2(); };

    ZGIPlaceStep p3;
    // Puts p3 on p2 before the engine asks handleStartPos, which reads p3 for the new handle.
    p3.onStart = [this](const QPointF &) { measurement()->setP3(measurement()->p2()); };
    p3.mapPoint = [this](const QPointF &q, Qt::KeyboardModifiers) {
        measurement()->setP3(q);
        return measurement()->p3();
    };
    p3.handleStartPos = [this] { return measurement()->p3(); };

    setSteps({p1, p2, p3});
}

ZGIRing2pPlacer::~ZGIRing2pPlacer() = default;
