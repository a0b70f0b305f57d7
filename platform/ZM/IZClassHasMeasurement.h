#pragma once

#include "zm_global.h"

#include <QtCore/QSharedPointer>

class ZMeasurement;

// Something that works on one measurement: items, editors, placers, wrappers.
class ZM_EXPORT IZClassHasMeasurement
{
public:
    explicit IZClassHasMeasurement(QSharedPointer<ZMeasurement> measurement);
    virtual ~IZClassHasMeasurement();

    virtual QSharedPointer<ZMeasurement> measurementBase() const;

private:
    QSharedPointer<ZMeasurement> m_measurement;
};
