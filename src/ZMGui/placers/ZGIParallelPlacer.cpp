/*
 * Builds a measurement of two parallel lines in four steps whose lambdas write into it as the
 * pointer moves. Points still to come are carried along with the current one, so each step starts
 * from a complete set of four. Later steps take their directions from the points already stored,
 * which fixes the order of the steps.
 */
#include "ZGIParallelPlacer.h"

#include "ZGIPlacerSupport_p.h"

#include <GeometryUtils.h>
#include <ZMeasurementParallel.h>

#include <QtCore/QLineF>

ZGIParallelPlacer::ZGIParallelPlacer(QSharedPointer<ZMeasurementParallel> placed)
    : ZGIStepPlacer<ZMeasurementParallel>(std::move(placed))
{
    ZGIPlaceStep p1;
    p1.onStart = [this](const QPointF &s) {
        measurement()->setP(s, s, s, s);
        measurement()->setShowConstructionGraphics(true);
    };
    p1.mapPoint = [this](const QPointF &q, Qt::KeyboardModifiers) {
        measurement()->setP(q, q, q, q);
        return q;
    };

    ZGIPlaceStep p2;
    p2.mapPoint = [this](const QPointF &q, Qt::KeyboardModifiers modifiers) {
        const QSharedPointer<ZMeasurementParallel> m = measurement();
        const QPointF r = ZGIPlacerSupport::snapWithCtrl(m->p1(), q, modifiers);
        m->setP(m->p1(), r, r, r);
        return r;
    };
    p2.handleStartPos = [this] { return measurement()->p1(); };

    // The jumper follows the foot of the perpendicular from P3 onto the
    // construction line, as a fraction of its length.
    ZGIPlaceStep p3;
    p3.mapPoint = [this](const QPointF &q, Qt::KeyboardModifiers) {
        const QSharedPointer<ZMeasurementParallel> m = measurement();
        m->setP3(q);
        m->setP4(q);
        const QLineF guide = m->constructionGeometry().guide;
        // If the guide runs from (0, 0) to (100, 0) and P3 is at (25, 40), the foot is (25, 0) and
        // the jumper offset 25 / 100 = 0.25.
        const QLineF across = GeometryUtils::createAngleLineFrom(m->p3(), guide.angle(), 90.0, 50000.0);
        QPointF x(0, 0);
        if (across.intersects(guide, &x) != QLineF::NoIntersection)
            m->setJumperOffset(QLineF(guide.p1(), x).length() / guide.length());
        return q;
    };
    p3.handleStartPos = [this] { return measurement()->p3(); };

    // P4 slides on the parallel to the first line through P3.
    ZGIPlaceStep p4;
    p4.mapPoint = [this](const QPointF &q, Qt::KeyboardModifiers) {
        const QSharedPointer<ZMeasurementParallel> m = measurement();
        const double a = m->line1().angle();
        const QLineF parallel = GeometryUtils::createAngleLineFrom(m->p3(), a, 0.0, 50000.0);
        // The pointer is projected at right angles onto the parallel, so only its position along
        // the line's direction counts.
        const QLineF across = GeometryUtils::createAngleLineFrom(q, a, 90.0, 50000.0);
        QPointF x(0, 0);
        parallel.intersects(across, &x);
        m->setP4(x);
        return x;
    };
    p4.handleStartPos = [this] { return measurement()->p4(); };

    setSteps({p1, p2, p3, p4});

    // Runs directly inside the signal, while the base queues finish(), so the measurement has its
    // final look before placeFinished is emitted.
    connect(this, &ZGIPlacerBase::placeComplete, this, [this] {
        measurement()->setJumperOffset(0.5);
        measurement()->setShowConstructionGraphics(false);
    });
    ZGIPlacerSupport::showStatusTip(QObject::tr("Press \"Ctrl\" to modify segment with step 15 degrees."));
}

ZGIParallelPlacer::~ZGIParallelPlacer()
{
    // A cancelled placement never emits placeComplete, so this is its only step that hides the
    // graphics.
    measurement()->setShowConstructionGraphics(false);
}
