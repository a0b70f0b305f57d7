/*
 * Keeps a shared reference to one measurement, which therefore lives at least as long as this
 * object, and hands out further references.
 */
#include "IZClassHasMeasurement.h"

#include "ZMeasurement.h"

IZClassHasMeasurement::IZClassHasMeasurement(QSharedPointer<ZMeasurement> measurement)
    : m_measurement(std::move(measurement))
{
}

IZClassHasMeasurement::~IZClassHasMeasurement() = default;

QSharedPointer<ZMeasurement> IZClassHasMeasurement::measurementBase() const
{
    return m_measurement;
}
