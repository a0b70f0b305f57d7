/*
 * Rereads the property from the camera when GenApi calls back, and ignores other callback types.
 */
#include "NodeCb.h"

#include <ZDeviceProperty.h>

#include <QtCore/QDebug>

NodeCb::NodeCb(GenApi::INode *node, ZDeviceProperty *property)
    : GenApi::CNodeCallback(node, GenApi::cbPostOutsideLock), m_property(property)
{
}

NodeCb::~NodeCb() = default;

void NodeCb::operator()(GenApi::ECallbackType callbackType) const
{
    if (callbackType != GenApi::cbPostInsideLock)
        return;
    qDebug() << "Callback:" << m_property->id();
    m_property->updateValueFromDevice(false);
}

void NodeCb::Destroy()
{
    // The object deletes itself, so it must come from new.
    delete this;
}
