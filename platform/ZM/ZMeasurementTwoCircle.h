#pragma once

#include "ZMeasurementCircle.h"

#include <QtGui/QPolygonF>

// A measurement made of two circles derived from its points. The circles
// are its parts: their parent() is this measurement, and selection, pen,
// brush, opacity and visibility set here reach them first. On a change the
// circles signal before this measurement. Values: "radius" (also
// "radius1") and "radius2" of the circles and the "distance" between their
// centres.
class ZM_EXPORT ZMeasurementTwoCircle : public ZMeasurement
{
    Q_OBJECT

public:
    Q_INVOKABLE ZMeasurementTwoCircle();
    ~ZMeasurementTwoCircle() override;

    QSharedPointer<ZMeasurementCircle> circle1() const;
    QSharedPointer<ZMeasurementCircle> circle2() const;

    QRectF boundingRect() const override;
    QVariant legendValue(const QString &key) const override;
    void applyTransform(const QTransform &t) override;
    QVariant geometryState() const override;
    void setGeometryState(const QVariant &state) override;

    void setSelected(bool selected) override;
    void setPen(const QPen &pen) override;
    void setBrush(const QBrush &brush) override;
    void setOpacity(double opacity) override;
    void setVisible(bool visible) override;

protected:
    ZMeasurementTwoCircle(QSharedPointer<ZMeasurementCircle> first,
                          QSharedPointer<ZMeasurementCircle> second);

    // The defining points, in order; kinds without points keep the circles.
    virtual QPolygonF definingPoints() const;
    virtual void setDefiningPoints(const QPolygonF &points);

private:
    void adoptParts() const;

    QSharedPointer<ZMeasurementCircle> m_circle1;
    QSharedPointer<ZMeasurementCircle> m_circle2;
};
