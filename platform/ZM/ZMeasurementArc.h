#pragma once

#include "ZMeasurementRectBase.h"

// An arc of the ellipse inscribed in rect(), from startAngle() over
// spanAngle() degrees, in QPainterPath::arcTo terms.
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
