/*
 * Bridges the untyped property calls and the double operations a plug-in replaces, for the value
 * and for its range. The public getters read only the cache, while the try* calls go to the
 * device.
 */
#include "ZDevicePropertyDouble.h"

ZDevicePropertyDouble::ZDevicePropertyDouble(const QByteArray &id, const QString &caption, ZCD::DevicePropertyType type,
                                       QObject *parent)
    : ZDeviceProperty(id, caption, type, parent)
{
}

ZDevicePropertyDouble::~ZDevicePropertyDouble() = default;

bool ZDevicePropertyDouble::setValue(double value)
{
    // The value is not compared with range() here, so limits are left to the device operation.
    return setVariantValue(convertFromT(value));
}

double ZDevicePropertyDouble::value() const
{
    return convertToT(valueInner());
}

ZDevicePropertyDouble::Range ZDevicePropertyDouble::range() const
{
    return convertToR(rangeInner());
}

double ZDevicePropertyDouble::minValue() const
{
    // Unpacks the whole cached range on each call.
    return range().minValue();
}

double ZDevicePropertyDouble::maxValue() const
{
    return range().maxValue();
}

double ZDevicePropertyDouble::step() const
{
    return range().step();
}

bool ZDevicePropertyDouble::trySetValue(const QVariant &value)
{
    return trySetValueToDevice(convertToT(value));
}

QVariant ZDevicePropertyDouble::tryGetValue()
{
    return convertFromT(tryGetValueFromDevice());
}

QVariant ZDevicePropertyDouble::tryGetRange()
{
    return convertFromR(tryGetRangeFromDevice());
}

bool ZDevicePropertyDouble::trySetValueToDevice(double)
{
    return false;
}

double ZDevicePropertyDouble::tryGetValueFromDevice()
{
    // With nothing cached this yields 0.0, so a first update stores 0.0 as a valid value.
    return value();
}

double ZDevicePropertyDouble::convertToT(const QVariant &value) const
{
    // Gives 0.0 for an invalid variant or text that is not a number.
    return value.toDouble();
}

QVariant ZDevicePropertyDouble::convertFromT(double value) const
{
    return QVariant(value);
}

ZDevicePropertyDouble::Range ZDevicePropertyDouble::tryGetRangeFromDevice()
{
    return range();
}

ZDevicePropertyDouble::Range ZDevicePropertyDouble::convertToR(const QVariant &range) const
{
    // A variant that holds no convertible range gives a default-constructed one.
    return range.value<Range>();
}

QVariant ZDevicePropertyDouble::convertFromR(const Range &range) const
{
    return QVariant::fromValue(range);
}
