/*
 * Ties a framework text property to a GenApi string node, with the binding base holding the node's
 * change callback.
 */
#pragma once

#include "ZPNodeBinding.h"

#include <ZDevicePropertyLabel.h>

// A text camera feature.
class ZPStringProperty : public ZDevicePropertyLabel, public ZPNodeBinding
{
    Q_OBJECT

public:
    ZPStringProperty(const QByteArray &id, const QString &caption, GenApi::INode *node);
    ~ZPStringProperty() override;

    QVariant tryGetRange() override;
    bool trySetValueToDevice(const QString &value) override;
    QString tryGetValueFromDevice() override;
    QString convertToT(const QVariant &value) const override;
    QVariant convertFromT(const QString &value) const override;

private:
    // String interface of the node that the binding also points to; neither owns the node.
    GenApi::CStringPtr m_ptr;
};
