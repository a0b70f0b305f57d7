#pragma once

#include "ZMeasurementRectBase.h"

// An arc of the ellipse inscribed in rect(), from startAngle() over
// spanAngle() degrees, in QPainterPath::arcTo terms.
//
// Values: "length" (and "perimeter", the same) is the length along the arc
// as drawn, over normalizedSpan(); "radius" is given only where the ellipse
// is a circle; "span" is normalizedSpan(). The bounding rectangle's "area",
// "width" and "height" say nothing about an arc and are absent.
class ZM_EXPORT ZMeasurementArc : public ZMeasurementRectBase
{
    Q_OBJECT
    Q_PROPERTY(double startAngle READ startAngle WRITE setStartAngle NOTIFY startAngleChanged)
    Q_PROPERTY(double spanAngle READ spanAngle WRITE setSpanAngle NOTIFY spanAngleChanged)

public:
    Q_INVOKABLE ZMeasurementArc();
    ~ZMeasurementArc() override;

    double startAngle() const;
    double spanAngle() const;
    // The span brought into (-360, 360]: what is drawn, keeping its
    // direction; any whole number of turns but none is one full turn, 360.
    double normalizedSpan() const;
    // The length along the arc; NaN when the rectangle is not finite.
    double length() const;
    void setStartAngle(double angle);
    void setSpanAngle(double angle);

    QVariant legendValue(const QString &key) const override;

Q_SIGNALS:
    void startAngleChanged(double angle);
    void spanAngleChanged(double angle);

private:
    double m_start = 0.0;
    double m_span = 90.0;
};
