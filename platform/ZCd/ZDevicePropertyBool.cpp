/*
 * Routes the untyped value calls to bool operations that a plug-in replaces, converting at the
 * boundary in both directions.
 */
#include "ZDevicePropertyBool.h"

ZDevicePropertyBool::ZDevicePropertyBool(const QByteArray &id, const QString &caption, ZCD::DevicePropertyType type,
                                         QObject *parent)
    : ZDeviceProperty(id, caption, type, parent)
{
}

ZDevicePropertyBool::~ZDevicePropertyBool() = default;

bool ZDevicePropertyBool::setValue(bool value)
{
    return setVariantValue(convertFromT(value));
}

bool ZDevicePropertyBool::value() const
{
    return convertToT(valueInner());
}

bool ZDevicePropertyBool::trySetValue(const QVariant &value)
{
    return trySetValueToDevice(convertToT(value));
}

QVariant ZDevicePropertyBool::tryGetValue()
{
    return convertFromT(tryGetValueFromDevice());
}

QVariant ZDevicePropertyBool::tryGetRange()
{
    return QVariant();
}

bool ZDevicePropertyBool::trySetValueToDevice(bool)
{
    // Refusing makes setValue return false and skips the read-back, so the cache stays as it was.
    return false;
}

bool ZDevicePropertyBool::tryGetValueFromDevice()
{
    return value();
}

bool ZDevicePropertyBool::convertToT(const QVariant &value) const
{
    // An invalid variant gives false, as do the texts "false", "0" and the empty string; other
    // text gives true.
    return value.toBool();
}

QVariant ZDevicePropertyBool::convertFromT(bool value) const
{
    return QVariant(value);
}
