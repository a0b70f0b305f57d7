/*
 * Describes the placing of a four-point angle as four steps and hands them to the step placer in
 * the order of the points. Each step writes all four points with one setAll() call: those already
 * placed are read back from the measurement, and the rest are put on the moving point. No position
 * is kept here, so a step relies on the earlier ones having left their points in the measurement.
 */
#include "ZGIAngle4PPlacer.h"

#include "ZGIPlacerSupport_p.h"

#include <ZMeasurementAngle4P.h>

ZGIAngle4PPlacer::ZGIAngle4PPlacer(QSharedPointer<ZMeasurementAngle4P> placed)
    : ZGIStepPlacer<ZMeasurementAngle4P>(std::move(placed))
{
    ZGIPlaceStep a;
    a.onStart = [this](const QPointF &s) { measurement()->setAll(s, s, s, s); };
    a.mapPoint = [this](const QPointF &p, Qt::KeyboardModifiers) {
        measurement()->setAll(p, p, p, p);
        return p;
    };

    ZGIPlaceStep b;
    b.onStart = [this](const QPointF &) {
        const QPointF pa = measurement()->a();
        measurement()->setAll(pa, pa, pa, pa);
    };
    // The snapped point, not the pointer's position, is both stored and returned, so the caller
    // gets the point the measurement really has.
    b.mapPoint = [this](const QPointF &p, Qt::KeyboardModifiers modifiers) {
        const QSharedPointer<ZMeasurementAngle4P> m = measurement();
        const QPointF q = ZGIPlacerSupport::snapWithCtrl(m->a(), p, modifiers);
        m->setAll(m->a(), q, q, q);
        return q;
    };
    b.handleStartPos = [this] { return measurement()->a(); };

    ZGIPlaceStep c;
    c.onStart = [this](const QPointF &) {
        const QSharedPointer<ZMeasurementAngle4P> m = measurement();
        m->setAll(m->a(), m->b(), m->b(), m->b());
    };
    c.mapPoint = [this](const QPointF &p, Qt::KeyboardModifiers) {
        const QSharedPointer<ZMeasurementAngle4P> m = measurement();
        m->setAll(m->a(), m->b(), p, p);
        return p;
    };
    c.handleStartPos = [this] { return measurement()->b(); };

    ZGIPlaceStep d;
    d.onStart = [this](const QPointF &) {
        const QSharedPointer<ZMeasurementAngle4P> m = measurement();
        m->setAll(m->a(), m->b(), m->c(), m->c());
    };
    d.mapPoint = [this](const QPointF &p, Qt::KeyboardModifiers modifiers) {
        const QSharedPointer<ZMeasurementAngle4P> m = measurement();
        // Snapping is measured from C, because the second line runs from C to D; the direction of
        // the first line plays no part.
        const QPointF q = ZGIPlacerSupport::snapWithCtrl(m->c(), p, modifiers);
        m->setAll(m->a(), m->b(), m->c(), q);
        return q;
    };
    d.handleStartPos = [this] { return measurement()->c(); };

    setSteps({a, b, c, d});
}

ZGIAngle4PPlacer::~ZGIAngle4PPlacer() = default;
