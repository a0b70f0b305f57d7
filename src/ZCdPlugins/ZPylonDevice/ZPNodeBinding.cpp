/*
 * Keeps at most one change callback registered with a camera node and takes it back on detach or
 * destruction.
 */
#include "ZPNodeBinding.h"

#include "NodeCb.h"

ZPNodeBinding::ZPNodeBinding(GenApi::INode *node) : m_node(node) {}

ZPNodeBinding::~ZPNodeBinding()
{
    detach();
}

void ZPNodeBinding::attachCallback(ZDeviceProperty *property)
{
    detach();
    if (m_node)
        m_handle = m_node->RegisterCallback(new NodeCb(m_node, property));
}

void ZPNodeBinding::detach()
{
    if (!m_handle || !m_node)
        return;
    const GenApi::CallbackHandleType handle = m_handle;
    // Cleared before the call, so a second detach does nothing even if deregistering throws.
    m_handle = 0;
    try {
        m_node->DeregisterCallback(handle);
    } catch (...) {
    }
}
