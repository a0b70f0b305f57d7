/*
 * Joins the framework's Boolean property to a GenApi node: one base holds the value, the other the
 * node binding, and the overrides transfer the value.
 */
#pragma once

#include "ZPNodeBinding.h"

#include <ZDevicePropertyBool.h>

// An on/off camera feature.
class ZPBooleanProperty : public ZDevicePropertyBool, public ZPNodeBinding
{
    Q_OBJECT

public:
    ZPBooleanProperty(const QByteArray &id, const QString &caption, GenApi::INode *node);
    ~ZPBooleanProperty() override;

    bool trySetValueToDevice(bool value) override;
    bool tryGetValueFromDevice() override;

private:
    GenApi::CBooleanPtr m_ptr;
};
