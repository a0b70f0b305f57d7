/*
 * Describes the placing of four points, two for each circle, as four steps that differ only in how
 * many points they leave alone. A step reads the placed points from the measurement and writes
 * them back together with the moving one, which also stands in for those still to come.
 */
#include "ZGICircle2p2Placer.h"

#include <ZMeasurementCircle2p2.h>

ZGICircle2p2Placer::ZGICircle2p2Placer(QSharedPointer<ZMeasurementCircle2p2> placed)
    : ZGIStepPlacer<ZMeasurementCircle2p2>(std::move(placed))
{
    using Core = ZMeasurementCircle2p2::CircleData;
    // The steps keep copies of this lambda, because they run after the constructor has returned
    // and a reference to the local would dangle.
    auto set = [this](const QPointF &a, const QPointF &b, const QPointF &c, const QPointF &d) {
        measurement()->setCore(Core{a, b, c, d});
    };

    ZGIPlaceStep p1;
    p1.onStart = [set](const QPointF &s) { set(s, s, s, s); };
    p1.mapPoint = [set](const QPointF &q, Qt::KeyboardModifiers) {
        set(q, q, q, q);
        return q;
    };

    ZGIPlaceStep p2;
    p2.onStart = [this, set](const QPointF &) {
        const QPointF a = measurement()->p1();
        set(a, a, a, a);
    };
    p2.mapPoint = [this, set](const QPointF &q, Qt::KeyboardModifiers) {
        set(measurement()->p1(), q, q, q);
        return q;
    };
    p2.handleStartPos = [this] { return measurement()->p2(); };

    ZGIPlaceStep p3;
    p3.onStart = [this, set](const QPointF &) {
        const QPointF b = measurement()->p2();
        set(measurement()->p1(), b, b, b);
    };
    // With P1 at (0, 0), P2 at (10, 0) and the pointer at (30, 5), the core becomes (0, 0), (10,
    // 0), (30, 5), (30, 5).
    p3.mapPoint = [this, set](const QPointF &q, Qt::KeyboardModifiers) {
        set(measurement()->p1(), measurement()->p2(), q, q);
        return q;
    };
    // The previous step moved P3 along with P2, so this gives the same point before and after
    // onStart.
    p3.handleStartPos = [this] { return measurement()->p3(); };

    ZGIPlaceStep p4;
    p4.onStart = [this, set](const QPointF &) {
        const QPointF c = measurement()->p3();
        set(measurement()->p1(), measurement()->p2(), c, c);
    };
    p4.mapPoint = [this, set](const QPointF &q, Qt::KeyboardModifiers) {
        set(measurement()->p1(), measurement()->p2(), measurement()->p3(), q);
        return q;
    };
    p4.handleStartPos = [this] { return measurement()->p4(); };

    setSteps({p1, p2, p3, p4});
}

ZGICircle2p2Placer::~ZGICircle2p2Placer() = default;
