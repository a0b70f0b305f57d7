/*
 * Reads, writes and range queries of an int property go to a GenApi integer node, whose 64-bit
 * values are narrowed to int.
 */
#pragma once

#include "ZPNodeBinding.h"

#include <ZDevicePropertyInt.h>

// An integer camera feature.
class ZPIntProperty : public ZDevicePropertyInt, public ZPNodeBinding
{
    Q_OBJECT

public:
    ZPIntProperty(const QByteArray &id, const QString &caption, GenApi::INode *node);
    ~ZPIntProperty() override;

    bool trySetValueToDevice(int value) override;
    int tryGetValueFromDevice() override;
    Range tryGetRangeFromDevice() override;

private:
    GenApi::CIntegerPtr m_ptr;
};
