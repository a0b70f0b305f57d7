/*
 * Describes the placing of two three-point circles as six steps, three for each circle. During the
 * first three, every pointer move also drags the whole second circle along as a single point; from
 * the fourth on, the first circle is no longer written. The steps share two helpers, one for each
 * circle, and read the points already placed from the measurement, so they have to run in order.
 */
#include "ZGICircle3p2Placer.h"

#include "ZGIPlacerSupport_p.h"

#include <CircleP3Data.h>
#include <ZMeasurementCircle3p2.h>

ZGICircle3p2Placer::ZGICircle3p2Placer(QSharedPointer<ZMeasurementCircle3p2> placed)
    : ZGIStepPlacer<ZMeasurementCircle3p2>(std::move(placed))
{
    // Starts from a copy of the current data, so that whatever it holds besides the three points
    // is kept, and writes the points back in one call instead of one setter after another.
    auto circle1 = [this](const QPointF &a, const QPointF &b, const QPointF &c) {
        CircleP3Data d = measurement()->circle1Data();
        d.p1 = a;
        d.p2 = b;
        d.p3 = c;
        measurement()->setCircle1Data(d);
    };
    auto circle2 = [this](const QPointF &a, const QPointF &b, const QPointF &c) {
        CircleP3Data d = measurement()->circle2Data();
        d.p1 = a;
        d.p2 = b;
        d.p3 = c;
        measurement()->setCircle2Data(d);
    };

    ZGIPlaceStep p1;
    p1.onStart = [this](const QPointF &s) { ZGIPlacerSupport::gatherFromP1(*measurement(), s); };
    p1.mapPoint = [circle1, circle2](const QPointF &q, Qt::KeyboardModifiers) {
        circle1(q, q, q);
        circle2(q, q, q);
        return q;
    };

    ZGIPlaceStep p2;
    p2.onStart = [this](const QPointF &) { ZGIPlacerSupport::gatherFromP2(*measurement(), measurement()->p1()); };
    p2.mapPoint = [this, circle1, circle2](const QPointF &q, Qt::KeyboardModifiers) {
        circle1(measurement()->p1(), q, q);
        circle2(q, q, q);
        return q;
    };
    p2.handleStartPos = [this] { return measurement()->p2(); };

    ZGIPlaceStep p3;
    // Only P3 is put back here; the second circle is not touched until the pointer moves.
    p3.onStart = [this](const QPointF &) { measurement()->setP3(measurement()->p2()); };
    p3.mapPoint = [this, circle1, circle2](const QPointF &q, Qt::KeyboardModifiers) {
        circle1(measurement()->p1(), measurement()->p2(), q);
        circle2(q, q, q);
        return q;
    };
    p3.handleStartPos = [this] { return measurement()->p3(); };

    ZGIPlaceStep p4;
    // The second circle begins where the first one ended: all three of its points go onto P3, and
    // the first pointer move then carries them off together.
    p4.onStart = [this](const QPointF &) {
        const QPointF c = measurement()->p3();
        measurement()->setP4(c);
        measurement()->setP5(c);
        measurement()->setP6(c);
    };
    p4.mapPoint = [circle2](const QPointF &q, Qt::KeyboardModifiers) {
        circle2(q, q, q);
        return q;
    };
    p4.handleStartPos = [this] { return measurement()->p4(); };

    ZGIPlaceStep p5;
    p5.onStart = [this](const QPointF &) {
        const QPointF d = measurement()->p4();
        measurement()->setP5(d);
        measurement()->setP6(d);
    };
    // P6 follows P5 until its own step. With P4 at (0, 0) and the pointer at (8, 0), the second
    // circle holds (0, 0), (8, 0), (8, 0), so two of its points coincide.
    p5.mapPoint = [this, circle2](const QPointF &q, Qt::KeyboardModifiers) {
        circle2(measurement()->p4(), q, q);
        return q;
    };
    p5.handleStartPos = [this] { return measurement()->p5(); };

    ZGIPlaceStep p6;
    p6.onStart = [this](const QPointF &) { measurement()->setP6(measurement()->p5()); };
    p6.mapPoint = [this, circle2](const QPointF &q, Qt::KeyboardModifiers) {
        circle2(measurement()->p4(), measurement()->p5(), q);
        return q;
    };
    // P6 still lies on P5 when this step begins, so the handle starts at the point placed last.
    p6.handleStartPos = [this] { return measurement()->p6(); };

    setSteps({p1, p2, p3, p4, p5, p6});
}

ZGICircle3p2Placer::~ZGICircle3p2Placer() = default;
