/*
 * Sets up four steps: three that shape a circle by its points and a fourth that moves p4 alone.
 * Each step begins by stacking the points still to come on the last one placed, so every point has
 * a value from the first press on. This also fixes the order of the steps.
 */
#include "ZGIRing3pPlacer.h"

#include <CircleP3Data.h>
#include <ZMeasurementCircleInside3p.h>

ZGIRing3pPlacer::ZGIRing3pPlacer(QSharedPointer<ZMeasurementCircleInside3p> placed)
    : ZGIStepPlacer<ZMeasurementCircleInside3p>(std::move(placed))
{
    // Starts from the stored data so that whatever else it holds besides the three points is
    // written back unchanged. The steps copy this lambda, since they outlive the constructor.
    auto circle1 = [this](const QPointF &a, const QPointF &b, const QPointF &c) {
        CircleP3Data d = measurement()->circle3p1Data();
        d.p1 = a;
        d.p2 = b;
        d.p3 = c;
        measurement()->setCircle1Data(d);
    };

    // Each mapPoint answers with the point as the measurement keeps it.
    ZGIPlaceStep p1;
    p1.onStart = [this, circle1](const QPointF &s) {
        circle1(s, s, s);
        measurement()->setP4(s);
    };
    p1.mapPoint = [this, circle1](const QPointF &q, Qt::KeyboardModifiers) {
        circle1(q, q, q);
        return measurement()->p1();
    };

    ZGIPlaceStep p2;
    p2.onStart = [this, circle1](const QPointF &) {
        const QPointF a = measurement()->p1();
        circle1(a, a, a);
        measurement()->setP4(a);
    };
    p2.mapPoint = [this, circle1](const QPointF &q, Qt::KeyboardModifiers) {
        // With p1 at (0, 0) and the pointer at (10, 0) this passes (0, 0), (10, 0), (10, 0); p3
        // waits on p2 until the next step.
        circle1(measurement()->p1(), q, q);
        return measurement()->p2();
    };
    p2.handleStartPos = [this] { return measurement()->p2(); };

    ZGIPlaceStep p3;
    p3.onStart = [this, circle1](const QPointF &) {
        const QPointF b = measurement()->p2();
        circle1(measurement()->p1(), b, b);
        measurement()->setP4(b);
    };
    p3.mapPoint = [this, circle1](const QPointF &q, Qt::KeyboardModifiers) {
        circle1(measurement()->p1(), measurement()->p2(), q);
        return measurement()->p3();
    };
    p3.handleStartPos = [this] { return measurement()->p3(); };

    ZGIPlaceStep p4;
    p4.onStart = [this](const QPointF &) { measurement()->setP4(measurement()->p3()); };
    p4.mapPoint = [this](const QPointF &q, Qt::KeyboardModifiers) {
        measurement()->setP4(q);
        return measurement()->p4();
    };
    p4.handleStartPos = [this] { return measurement()->p4(); };

    setSteps({p1, p2, p3, p4});
}

ZGIRing3pPlacer::~ZGIRing3pPlacer() = default;
