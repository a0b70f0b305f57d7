/*
 * Turns a property write into a command: trigger sends an invalid variant through setVariantValue,
 * which ends in trySetValueToDevice. Reads yield invalid variants, so no value is cached.
 */
#include "ZDevicePropertyAction.h"

ZDevicePropertyAction::ZDevicePropertyAction(const QByteArray &id, const QString &caption,
                                             ZCD::DevicePropertyType type, QObject *parent)
    : ZDeviceProperty(id, caption, type, parent)
{
}

ZDevicePropertyAction::~ZDevicePropertyAction() = default;

bool ZDevicePropertyAction::trigger()
{
    return setVariantValue(QVariant());
}

// The argument is ignored, so any write runs the command, not just trigger.
bool ZDevicePropertyAction::trySetValue(const QVariant &)
{
    return trySetValueToDevice();
}

QVariant ZDevicePropertyAction::tryGetValue()
{
    return QVariant();
}

QVariant ZDevicePropertyAction::tryGetRange()
{
    return QVariant();
}

bool ZDevicePropertyAction::trySetValueToDevice()
{
    return false;
}
