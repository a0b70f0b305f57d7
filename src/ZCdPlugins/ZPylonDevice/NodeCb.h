#pragma once

#include <pylon/PylonIncludes.h>

class ZDeviceProperty;

// Refreshes a property from the camera when GenApi reports a change of its
// node. It acts on the call made inside GenApi's lock only, so each change
// refreshes once.
class NodeCb : public GenApi::CNodeCallback
{
public:
    NodeCb(GenApi::INode *node, ZDeviceProperty *property);
    ~NodeCb() override;

    void operator()(GenApi::ECallbackType callbackType) const override;
    void Destroy() override;

private:
    ZDeviceProperty *m_property;
};
