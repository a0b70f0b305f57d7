/*
 * Represents a choice by the QUuid of the selected item, with the list of possible items kept as
 * the property's range. Untyped calls are converted and passed to the typed operations a plug-in
 * replaces.
 */
#include "ZDevicePropertyEnum.h"

ZDevicePropertyEnum::ZDevicePropertyEnum(const QByteArray &id, const QString &caption, ZCD::DevicePropertyType type,
                                         QObject *parent)
    : ZDeviceProperty(id, caption, type, parent)
{
}

ZDevicePropertyEnum::~ZDevicePropertyEnum() = default;

bool ZDevicePropertyEnum::setValue(const QUuid &value)
{
    return setVariantValue(convertFromT(value));
}

QUuid ZDevicePropertyEnum::value() const
{
    return convertToT(valueInner());
}

ZEnumeration ZDevicePropertyEnum::enumeration() const
{
    return convertToR(rangeInner());
}

ZEnumerationItem ZDevicePropertyEnum::currentItem() const
{
    // Value and range are fetched under separate locks, so an update on another thread can fall
    // between them.
    return enumeration().getItemById(value());
}

bool ZDevicePropertyEnum::trySetValue(const QVariant &value)
{
    // The id is not looked up in the enumeration first; the device operation decides whether to
    // accept it.
    return trySetValueToDevice(convertToT(value));
}

QVariant ZDevicePropertyEnum::tryGetValue()
{
    return convertFromT(tryGetValueFromDevice());
}

QVariant ZDevicePropertyEnum::tryGetRange()
{
    return convertFromR(tryGetRangeFromDevice());
}

bool ZDevicePropertyEnum::trySetValueToDevice(const QUuid &)
{
    return false;
}

QUuid ZDevicePropertyEnum::tryGetValueFromDevice()
{
    return value();
}

QUuid ZDevicePropertyEnum::convertToT(const QVariant &value) const
{
    // Gives the null QUuid when the variant is invalid or its text is not an id.
    return value.toUuid();
}

QVariant ZDevicePropertyEnum::convertFromT(const QUuid &value) const
{
    return QVariant::fromValue(value);
}

ZEnumeration ZDevicePropertyEnum::tryGetRangeFromDevice()
{
    // Hands back the cached items, so an update leaves them unchanged.
    return enumeration();
}

ZEnumeration ZDevicePropertyEnum::convertToR(const QVariant &range) const
{
    return range.value<ZEnumeration>();
}

QVariant ZDevicePropertyEnum::convertFromR(const ZEnumeration &range) const
{
    return QVariant::fromValue(range);
}
