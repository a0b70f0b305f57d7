#pragma once

#include "ZPNodeBinding.h"

#include <ZDevicePropertyEnum.h>

// A camera feature with a fixed set of choices: the entries available when the
// property is made, numbered 1, 2, ... in the last byte of their ids.
class ZPEnumProperty : public ZDevicePropertyEnum, public ZPNodeBinding
{
    Q_OBJECT

public:
    ZPEnumProperty(const QByteArray &id, const QString &caption, GenApi::INode *node);
    ~ZPEnumProperty() override;

    bool trySetValueToDevice(const QUuid &value) override;
    QUuid tryGetValueFromDevice() override;
    ZEnumeration tryGetRangeFromDevice() override;

    static QUuid itemId(quint8 n);

private:
    GenApi::CEnumerationPtr m_ptr;
    ZEnumeration m_enumeration;
};
