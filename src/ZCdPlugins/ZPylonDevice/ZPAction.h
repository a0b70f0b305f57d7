/*
 * Joins the framework's action property to a GenApi command node, so that setting the property
 * executes the command.
 */
#pragma once

#include "ZPNodeBinding.h"

#include <ZDevicePropertyAction.h>

// A camera command.
class ZPAction : public ZDevicePropertyAction, public ZPNodeBinding
{
    Q_OBJECT

public:
    ZPAction(const QByteArray &id, const QString &caption, GenApi::INode *node);
    ~ZPAction() override;

    bool trySetValueToDevice() override;

private:
    GenApi::CCommandPtr m_ptr;
};
