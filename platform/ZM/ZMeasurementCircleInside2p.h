/*
 * Describes a ring by a diameter and one further point. Moving p1 or p2 shifts the common centre
 * while p3 stays put, so the second radius follows from all three points and is recomputed with
 * them.
 */
#pragma once

#include "ZMeasurementCircle2p.h"
#include "ZMeasurementRing.h"

// A ring by three points: p1-p2 is a diameter of the first circle; the
// second circle shares its centre and runs through p3.
class ZM_EXPORT ZMeasurementCircleInside2p : public ZMeasurementRing
{
    Q_OBJECT
    Q_PROPERTY(QPointF p1 READ p1 WRITE setP1 NOTIFY p1Changed)
    Q_PROPERTY(QPointF p2 READ p2 WRITE setP2 NOTIFY p2Changed)
    Q_PROPERTY(QPointF p3 READ p3 WRITE setP3 NOTIFY p3Changed)

public:
    Q_INVOKABLE ZMeasurementCircleInside2p();
    ~ZMeasurementCircleInside2p() override;

    QPointF p1() const;
    QPointF p2() const;
    QPointF p3() const;
    void setP1(const QPointF &p);
    void setP2(const QPointF &p);
    void setP3(const QPointF &p);
    void setPoints(const QPointF &p1, const QPointF &p2, const QPointF &p3);

Q_SIGNALS:
    void p1Changed(QPointF p);
    void p2Changed(QPointF p);
    void p3Changed(QPointF p);

protected:
    QPolygonF definingPoints() const override;
    void setDefiningPoints(const QPolygonF &points) override;

private:
    ZMeasurementCircleInside2p(QSharedPointer<ZMeasurementCircle2p> first,
                               QSharedPointer<ZMeasurementCircle> second);

    // Owns p1 and p2; the getters read them from here.
    QSharedPointer<ZMeasurementCircle2p> m_first;
    // Has no defining points of its own: setPoints() gives it the first circle's centre and a
    // radius.
    QSharedPointer<ZMeasurementCircle> m_second;
    // Can't be recovered from m_second, since a radius doesn't tell where on the circle the point
    // lies.
    QPointF m_p3;
};
