/*
 * Carries a text property between QString callers and the base class's QVariant storage. The plain
 * accessors use the stored variant; the try overrides go through the device hooks, which until
 * replaced read back the stored text.
 */
#include "ZDevicePropertyLabel.h"

ZDevicePropertyLabel::ZDevicePropertyLabel(const QByteArray &id, const QString &caption, ZCD::DevicePropertyType type,
                                         QObject *parent)
    : ZDeviceProperty(id, caption, type, parent)
{
}

ZDevicePropertyLabel::~ZDevicePropertyLabel() = default;

bool ZDevicePropertyLabel::setValue(const QString &value)
{
    return setVariantValue(convertFromT(value));
}

QString ZDevicePropertyLabel::value() const
{
    return convertToT(valueInner());
}

bool ZDevicePropertyLabel::trySetValue(const QVariant &value)
{
    return trySetValueToDevice(convertToT(value));
}

QVariant ZDevicePropertyLabel::tryGetValue()
{
    return convertFromT(tryGetValueFromDevice());
}

// An invalid variant tells the caller that there is no range.
QVariant ZDevicePropertyLabel::tryGetRange()
{
    return QVariant();
}

bool ZDevicePropertyLabel::trySetValueToDevice(const QString &)
{
    return false;
}

QString ZDevicePropertyLabel::tryGetValueFromDevice()
{
    return value();
}

// toString() gives an empty string for a variant that has no text form.
QString ZDevicePropertyLabel::convertToT(const QVariant &value) const
{
    return value.toString();
}

QVariant ZDevicePropertyLabel::convertFromT(const QString &value) const
{
    return QVariant(value);
}
