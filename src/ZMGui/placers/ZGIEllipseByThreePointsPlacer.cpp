/*
 * Each of the three steps is a set of lambdas that write straight into the shared measurement and
 * return the point that was set. Points not placed yet wait on an earlier one, so all three hold a
 * value from the first step on. The second and third steps read back what the earlier ones left in
 * the measurement, so the order given to setSteps matters.
 */
#include "ZGIEllipseByThreePointsPlacer.h"

#include "ZGIPlacerSupport_p.h"

#include <GeometryUtils.h>
#include <ZMeasurementEllipse3p.h>

#include <QtCore/QLineF>

ZGIEllipseByThreePointsPlacer::ZGIEllipseByThreePointsPlacer(QSharedPointer<ZMeasurementEllipse3p> placed)
    : ZGIStepPlacer<ZMeasurementEllipse3p>(std::move(placed))
{
    ZGIPlaceStep p1;
    p1.onStart = [this](const QPointF &s) { ZGIPlacerSupport::gatherFromP1(*measurement(), s); };
    p1.mapPoint = [this](const QPointF &q, Qt::KeyboardModifiers) {
        ZGIPlacerSupport::gatherFromP1(*measurement(), q);
        return q;
    };

    ZGIPlaceStep p2;
    p2.onStart = [this](const QPointF &) { ZGIPlacerSupport::gatherFromP2(*measurement(), measurement()->p1()); };
    p2.mapPoint = [this](const QPointF &q, Qt::KeyboardModifiers) {
        ZGIPlacerSupport::gatherFromP2(*measurement(), q);
        return q;
    };
    p2.handleStartPos = [this] { return measurement()->p2(); };

    // P3 slides on the line through P1 at right angles to P1P2: the foot of
    // the perpendicular from the pointer onto it.
    ZGIPlaceStep p3;
    p3.onStart = [this](const QPointF &) { measurement()->setP3(measurement()->p1()); };
    p3.mapPoint = [this](const QPointF &q, Qt::KeyboardModifiers) {
        const QSharedPointer<ZMeasurementEllipse3p> m = measurement();
        const double a = QLineF(m->p1(), m->p2()).angle();
        // With P1 (0, 0), P2 (10, 0) and the pointer at (4, 7), across is the vertical through P1,
        // along the horizontal through the pointer, and P3 becomes (0, 7).
        const QLineF across = GeometryUtils::createAngleLineFrom(m->p1(), a, 90.0, 50000.0);
        const QLineF along = GeometryUtils::createAngleLineFrom(q, a, 0.0, 50000.0);
        QPointF x(0, 0);
        // A crossing beyond the ends of either line still counts; without one P3 stays where it
        // was.
        if (across.intersects(along, &x) == QLineF::NoIntersection)
            return m->p3();
        m->setP3(x);
        return x;
    };
    p3.handleStartPos = [this] { return measurement()->p3(); };

    setSteps({p1, p2, p3});
}

ZGIEllipseByThreePointsPlacer::~ZGIEllipseByThreePointsPlacer() = default;
