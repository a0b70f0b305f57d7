/*
 * Describes a ring by three points on one circle and a fourth on the other. The fourth point fixes
 * only a radius, so moving it leaves the first circle alone, while moving one of the first three
 * can shift the centre and change both radii.
 */
#pragma once

#include "CircleP3Data.h"
#include "ZMeasurementCircle3p.h"
#include "ZMeasurementRing.h"

// A ring by four points: the first circle runs through p1, p2 and p3; the
// second shares its centre and runs through p4.
class ZM_EXPORT ZMeasurementCircleInside3p : public ZMeasurementRing
{
    Q_OBJECT
    Q_PROPERTY(QPointF p1 READ p1 WRITE setP1 NOTIFY p1Changed)
    Q_PROPERTY(QPointF p2 READ p2 WRITE setP2 NOTIFY p2Changed)
    Q_PROPERTY(QPointF p3 READ p3 WRITE setP3 NOTIFY p3Changed)
    Q_PROPERTY(QPointF p4 READ p4 WRITE setP4 NOTIFY p4Changed)

public:
    Q_INVOKABLE ZMeasurementCircleInside3p();
    ~ZMeasurementCircleInside3p() override;

    QPointF p1() const;
    QPointF p2() const;
    QPointF p3() const;
    QPointF p4() const;
    CircleP3Data circle3p1Data() const;

    void setP1(const QPointF &p);
    void setP2(const QPointF &p);
    void setP3(const QPointF &p);
    void setP4(const QPointF &p);
    void setCircle1Data(CircleP3Data data);

Q_SIGNALS:
    void p1Changed(QPointF p);
    void p2Changed(QPointF p);
    void p3Changed(QPointF p);
    void p4Changed(QPointF p);

protected:
    QPolygonF definingPoints() const override;
    void setDefiningPoints(const QPolygonF &points) override;

private:
    ZMeasurementCircleInside3p(QSharedPointer<ZMeasurementCircle3p> first,
                               QSharedPointer<ZMeasurementCircle> second);
    void assign(const CircleP3Data &first, const QPointF &p4);

    // Holds p1 to p3 and fits the circle through them.
    QSharedPointer<ZMeasurementCircle3p> m_first;
    // Driven by assign() alone within this class; it takes its centre from m_first.
    QSharedPointer<ZMeasurementCircle> m_second;
    // Kept apart because m_second stores a circle, not the point that gave its radius.
    QPointF m_p4;
};
