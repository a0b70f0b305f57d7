/*
 * Declares a measurement stored as two points, with the line and its length computed from them.
 * Each property setter leads to the private assign(), which signals changed points first, then the
 * line, then the geometry.
 */
#pragma once

#include "ZMeasurement.h"

#include <QtCore/QLineF>

// A straight segment from p1 to p2.
class ZM_EXPORT ZMeasurementSegment : public ZMeasurement
{
    Q_OBJECT
    Q_PROPERTY(QPointF p1 READ p1 WRITE setP1 NOTIFY p1Changed)
    Q_PROPERTY(QPointF p2 READ p2 WRITE setP2 NOTIFY p2Changed)
    Q_PROPERTY(QLineF line READ line WRITE setLine NOTIFY lineChanged)

public:
    Q_INVOKABLE ZMeasurementSegment();
    ~ZMeasurementSegment() override;

    QPointF p1() const;
    QPointF p2() const;
    QLineF line() const;
    // Computed from the points as they are; only legendValue("length") checks that they are
    // finite.
    double length() const;

    void setP1(const QPointF &p);
    void setP2(const QPointF &p);
    void setLine(const QLineF &line);

    QRectF boundingRect() const override;
    QVariant legendValue(const QString &key) const override;
    void applyTransform(const QTransform &t) override;
    QVariant geometryState() const override;
    void setGeometryState(const QVariant &state) override;

Q_SIGNALS:
    void p1Changed(QPointF p);
    void p2Changed(QPointF p);
    // Emitted once per change of either point or both.
    void lineChanged(QLineF line);

private:
    // The one place that writes m_p1 and m_p2; writing them elsewhere would skip the signals.
    void assign(const QPointF &p1, const QPointF &p2);

    QPointF m_p1;
    QPointF m_p2;
};
