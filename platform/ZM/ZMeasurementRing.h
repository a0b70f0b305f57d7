#pragma once

#include "ZMeasurementTwoCircle.h"

// The area between two circles, one inside the other. Values: its "area"
// and "width" (the difference of the radii), besides the two circles' own.
class ZM_EXPORT ZMeasurementRing : public ZMeasurementTwoCircle
{
    Q_OBJECT

public:
    Q_INVOKABLE ZMeasurementRing();
    ~ZMeasurementRing() override;

    QVariant legendValue(const QString &key) const override;

protected:
    ZMeasurementRing(QSharedPointer<ZMeasurementCircle> first, QSharedPointer<ZMeasurementCircle> second);
};
