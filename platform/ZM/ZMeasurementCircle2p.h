/*
 * Steers a circle by its diameter ends: the points are what is stored, transformed and saved,
 * while setPoints() recomputes the inherited rect from them.
 */
#pragma once

#include "ZMeasurementCircle.h"

// A circle by two points: p1 and p2 are the ends of a diameter.
class ZM_EXPORT ZMeasurementCircle2p : public ZMeasurementCircle
{
    Q_OBJECT
    Q_PROPERTY(QPointF p1 READ p1 WRITE setP1 NOTIFY p1Changed)
    Q_PROPERTY(QPointF p2 READ p2 WRITE setP2 NOTIFY p2Changed)

public:
    Q_INVOKABLE ZMeasurementCircle2p();
    ~ZMeasurementCircle2p() override;

    QPointF p1() const;
    QPointF p2() const;
    void setP1(const QPointF &p);
    void setP2(const QPointF &p);
    // Moves both ends in one step, so geometryUpdated comes once instead of twice.
    void setPoints(const QPointF &p1, const QPointF &p2);

    bool hasFiniteGeometry() const override;
    void applyTransform(const QTransform &t) override;
    QVariant geometryState() const override;
    void setGeometryState(const QVariant &state) override;

Q_SIGNALS:
    void p1Changed(QPointF p);
    void p2Changed(QPointF p);

private:
    QPointF m_p1;
    QPointF m_p2;
};
