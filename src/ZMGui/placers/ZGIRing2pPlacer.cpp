#include "ZGIRing2pPlacer.h"

#include <ZMeasurementCircleInside2p.h>

ZGIRing2pPlacer::ZGIRing2pPlacer(QSharedPointer<ZMeasurementCircleInside2p> placed)
    : ZGIStepPlacer<ZMeasurementCircleInside2p>(std::move(placed))
{
    // Each mapPoint answers with the point as the measurement keeps it.
    ZGIPlaceStep p1;
    p1.onStart = [this](const QPointF &s) {
        measurement()->setP1(s);
        measurement()->setP2(s);
        measurement()->setP3(s);
    };
    p1.mapPoint = [this](const QPointF &q, Qt::KeyboardModifiers) {
        measurement()->setP1(q);
        measurement()->setP2(q);
        measurement()->setP3(q);
        return measurement()->p1();
    };

    ZGIPlaceStep p2;
    p2.onStart = [this](const QPointF &) {
        const QPointF a = measurement()->p1();
        measurement()->setP2(a);
        measurement()->setP3(a);
    };
    p2.mapPoint = [this](const QPointF &q, Qt::KeyboardModifiers) {
        measurement()->setP2(q);
        measurement()->setP3(q);
        return measurement()->p2();
    };
    p2.handleStartPos = [this] { return measurement()->p2(); };

    ZGIPlaceStep p3;
    p3.onStart = [this](const QPointF &) { measurement()->setP3(measurement()->p2()); };
    p3.mapPoint = [this](const QPointF &q, Qt::KeyboardModifiers) {
        measurement()->setP3(q);
        return measurement()->p3();
    };
    p3.handleStartPos = [this] { return measurement()->p3(); };

    setSteps({p1, p2, p3});
}

ZGIRing2pPlacer::~ZGIRing2pPlacer() = default;
