#pragma once

#include <pylon/PylonIncludes.h>

class ZDeviceProperty;

// The tie between a property and its node's change callback. A property
// detaches first thing in its destructor, which waits for a callback running
// on another thread, so no callback reaches a destroyed property.
class ZPNodeBinding
{
public:
    explicit ZPNodeBinding(GenApi::INode *node);
    ~ZPNodeBinding();
    ZPNodeBinding(const ZPNodeBinding &) = delete;
    ZPNodeBinding &operator=(const ZPNodeBinding &) = delete;

    GenApi::INode *node() const { return m_node; }
    // Registers a NodeCb for the property with the node.
    void attachCallback(ZDeviceProperty *property);
    void detach();

private:
    GenApi::INode *m_node;
    GenApi::CallbackHandleType m_handle = 0;
};
