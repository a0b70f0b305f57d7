/*
 * Offers two circles of three points each as one object with six point properties. The points can
 * be set one at a time or three at a time per circle, and a call that changes nothing sends no
 * signal. The circles themselves do the fitting and hold the data.
 */
#pragma once

#include "CircleP3Data.h"
#include "ZMeasurementCircle3p.h"
#include "ZMeasurementTwoCircle.h"

// Two circles through three points each: p1-p3 and p4-p6.
class ZM_EXPORT ZMeasurementCircle3p2 : public ZMeasurementTwoCircle
{
    Q_OBJECT
    Q_PROPERTY(QPointF p1 READ p1 WRITE setP1 NOTIFY p1Changed)
    Q_PROPERTY(QPointF p2 READ p2 WRITE setP2 NOTIFY p2Changed)
    Q_PROPERTY(QPointF p3 READ p3 WRITE setP3 NOTIFY p3Changed)
    Q_PROPERTY(QPointF p4 READ p4 WRITE setP4 NOTIFY p4Changed)
    Q_PROPERTY(QPointF p5 READ p5 WRITE setP5 NOTIFY p5Changed)
    Q_PROPERTY(QPointF p6 READ p6 WRITE setP6 NOTIFY p6Changed)

public:
    Q_INVOKABLE ZMeasurementCircle3p2();
    ~ZMeasurementCircle3p2() override;

    QPointF p1() const;
    QPointF p2() const;
    QPointF p3() const;
    QPointF p4() const;
    QPointF p5() const;
    QPointF p6() const;
    CircleP3Data circle1Data() const;
    CircleP3Data circle2Data() const;

    void setP1(const QPointF &p);
    void setP2(const QPointF &p);
    void setP3(const QPointF &p);
    void setP4(const QPointF &p);
    void setP5(const QPointF &p);
    void setP6(const QPointF &p);
    // Replaces p1 to p3 in one step, with one geometryUpdated from this object's assign() instead
    // of one per point.
    void setCircle1Data(const CircleP3Data &data);
    void setCircle2Data(const CircleP3Data &data);

Q_SIGNALS:
    void p1Changed(QPointF p);
    void p2Changed(QPointF p);
    void p3Changed(QPointF p);
    void p4Changed(QPointF p);
    void p5Changed(QPointF p);
    void p6Changed(QPointF p);

protected:
    QPolygonF definingPoints() const override;
    void setDefiningPoints(const QPolygonF &points) override;

private:
    ZMeasurementCircle3p2(QSharedPointer<ZMeasurementCircle3p> first,
                          QSharedPointer<ZMeasurementCircle3p> second);
    // The common path of the setters: takes the wanted state of both circles, so callers pass the
    // current data for the one they don't change.
    void assign(const CircleP3Data &first, const CircleP3Data &second);

    // Shared with the base, which received the same pointers; the derived type gives access to
    // data() and setData().
    QSharedPointer<ZMeasurementCircle3p> m_first;
    QSharedPointer<ZMeasurementCircle3p> m_second;
};
