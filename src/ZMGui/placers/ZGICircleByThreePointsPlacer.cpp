/*
 * Describes the placing of a three-point circle as three steps. Each one changes the points in the
 * measurement's data and leaves those placed earlier as they are, so the measurement itself
 * carries the progress from step to step.
 */
#include "ZGICircleByThreePointsPlacer.h"

#include <CircleP3Data.h>
#include <ZMeasurementCircle3p.h>

ZGICircleByThreePointsPlacer::ZGICircleByThreePointsPlacer(QSharedPointer<ZMeasurementCircle3p> placed)
    : ZGIStepPlacer<ZMeasurementCircle3p>(std::move(placed))
{
    ZGIPlaceStep p1;
    p1.onStart = [this](const QPointF &s) {
        // The data is copied, changed and set as a whole: the three points change in one call, and
        // anything else in it is kept.
        CircleP3Data d = measurement()->data();
        d.p1 = d.p2 = d.p3 = s;
        measurement()->setData(d);
    };
    p1.mapPoint = [this](const QPointF &q, Qt::KeyboardModifiers) {
        CircleP3Data d = measurement()->data();
        d.p1 = d.p2 = d.p3 = q;
        measurement()->setData(d);
        return q;
    };

    ZGIPlaceStep p2;
    p2.onStart = [this](const QPointF &) {
        CircleP3Data d = measurement()->data();
        d.p2 = d.p3 = measurement()->p1();
        measurement()->setData(d);
    };
    p2.mapPoint = [this](const QPointF &q, Qt::KeyboardModifiers) {
        CircleP3Data d = measurement()->data();
        d.p2 = d.p3 = q;
        measurement()->setData(d);
        return q;
    };
    p2.handleStartPos = [this] { return measurement()->p2(); };

    ZGIPlaceStep p3;
    p3.onStart = [this](const QPointF &) {
        CircleP3Data d = measurement()->data();
        d.p3 = measurement()->p2();
        measurement()->setData(d);
    };
    // Only one point is left to move, so its own setter is enough.
    p3.mapPoint = [this](const QPointF &q, Qt::KeyboardModifiers) {
        measurement()->setP3(q);
        return q;
    };
    p3.handleStartPos = [this] { return measurement()->p3(); };

    setSteps({p1, p2, p3});
}

ZGICircleByThreePointsPlacer::~ZGICircleByThreePointsPlacer() = default;
