/*
 * Ties a framework property holding a double to one GenApi float node, so that reads, writes and
 * range queries all use the same pointer.
 */
#pragma once

#include "ZPNodeBinding.h"

#include <ZDevicePropertyDouble.h>

// A floating-point camera feature.
class ZPDoubleProperty : public ZDevicePropertyDouble, public ZPNodeBinding
{
    Q_OBJECT

public:
    ZPDoubleProperty(const QByteArray &id, const QString &caption, GenApi::INode *node);
    ~ZPDoubleProperty() override;

    bool trySetValueToDevice(double value) override;
    double tryGetValueFromDevice() override;
    Range tryGetRangeFromDevice() override;

private:
    GenApi::CFloatPtr m_ptr;
};
