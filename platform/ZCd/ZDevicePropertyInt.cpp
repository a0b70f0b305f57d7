/*
 * Presents an integer property as typed calls over the base class's QVariant storage. The plain
 * accessors convert what valueInner() and rangeInner() hold, while the try overrides go through
 * the device hooks that a subclass replaces. Both paths use the virtual convert methods, so
 * overriding those changes how the value or range is represented everywhere in this class.
 */
#include "ZDevicePropertyInt.h"

ZDevicePropertyInt::ZDevicePropertyInt(const QByteArray &id, const QString &caption, ZCD::DevicePropertyType type,
                                       QObject *parent)
    : ZDeviceProperty(id, caption, type, parent)
{
}

ZDevicePropertyInt::~ZDevicePropertyInt() = default;

bool ZDevicePropertyInt::setValue(int value)
{
    return setVariantValue(convertFromT(value));
}

int ZDevicePropertyInt::value() const
{
    return convertToT(valueInner());
}

ZDevicePropertyInt::Range ZDevicePropertyInt::range() const
{
    return convertToR(rangeInner());
}

int ZDevicePropertyInt::minValue() const
{
    return range().minValue();
}

int ZDevicePropertyInt::maxValue() const
{
    return range().maxValue();
}

int ZDevicePropertyInt::step() const
{
    return range().step();
}

bool ZDevicePropertyInt::trySetValue(const QVariant &value)
{
    return trySetValueToDevice(convertToT(value));
}

QVariant ZDevicePropertyInt::tryGetValue()
{
    return convertFromT(tryGetValueFromDevice());
}

QVariant ZDevicePropertyInt::tryGetRange()
{
    return convertFromR(tryGetRangeFromDevice());
}

bool ZDevicePropertyInt::trySetValueToDevice(int)
{
    return false;
}

int ZDevicePropertyInt::tryGetValueFromDevice()
{
    return value();
}

// toInt() yields 0 for an empty or unconvertible variant, so a 0 here may also mean "no number".
int ZDevicePropertyInt::convertToT(const QVariant &value) const
{
    return value.toInt();
}

QVariant ZDevicePropertyInt::convertFromT(int value) const
{
    return QVariant(value);
}

ZDevicePropertyInt::Range ZDevicePropertyInt::tryGetRangeFromDevice()
{
    return range();
}

// A variant that holds another type gives the default range 0, 0, 0.
ZDevicePropertyInt::Range ZDevicePropertyInt::convertToR(const QVariant &range) const
{
    return range.value<Range>();
}

QVariant ZDevicePropertyInt::convertFromR(const Range &range) const
{
    return QVariant::fromValue(range);
}
