/*
 * Holds two circles, each by its own diameter, behind four points that can be written singly or
 * together. setCore() groups a change: the points that differ are announced first, then
 * geometryUpdated.
 */
#pragma once

#include "ZMeasurementCircle2p.h"
#include "ZMeasurementTwoCircle.h"

// Two circles by two points each: p1-p2 and p3-p4 are diameters.
class ZM_EXPORT ZMeasurementCircle2p2 : public ZMeasurementTwoCircle
{
    Q_OBJECT
    Q_PROPERTY(QPointF p1 READ p1 WRITE setP1 NOTIFY p1Changed)
    Q_PROPERTY(QPointF p2 READ p2 WRITE setP2 NOTIFY p2Changed)
    Q_PROPERTY(QPointF p3 READ p3 WRITE setP3 NOTIFY p3Changed)
    Q_PROPERTY(QPointF p4 READ p4 WRITE setP4 NOTIFY p4Changed)

public:
    // The four points as one value: p1 and p2 belong to the first circle, p3 and p4 to the second.
    struct CircleData
    {
        QPointF p1;
        QPointF p2;
        QPointF p3;
        QPointF p4;
    };

    Q_INVOKABLE ZMeasurementCircle2p2();
    ~ZMeasurementCircle2p2() override;

    QPointF p1() const;
    QPointF p2() const;
    QPointF p3() const;
    QPointF p4() const;
    CircleData core() const;

    void setCore(const CircleData &data);
    void setP1(const QPointF &p);
    void setP2(const QPointF &p);
    void setP3(const QPointF &p);
    void setP4(const QPointF &p);

Q_SIGNALS:
    void p1Changed(QPointF p);
    void p2Changed(QPointF p);
    void p3Changed(QPointF p);
    void p4Changed(QPointF p);

protected:
    QPolygonF definingPoints() const override;
    void setDefiningPoints(const QPolygonF &points) override;

private:
    ZMeasurementCircle2p2(QSharedPointer<ZMeasurementCircle2p> first,
                          QSharedPointer<ZMeasurementCircle2p> second);

    // The same objects the base was constructed with, kept under their own type so that
    // setPoints() can be reached.
    QSharedPointer<ZMeasurementCircle2p> m_first;
    QSharedPointer<ZMeasurementCircle2p> m_second;
};
