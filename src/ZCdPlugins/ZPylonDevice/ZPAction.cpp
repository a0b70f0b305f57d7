/*
 * Runs a camera command when the framework sets the property, and turns exceptions into a logged
 * false.
 */
#include "ZPAction.h"

#include "ZPLog.h"

ZPAction::ZPAction(const QByteArray &id, const QString &caption, GenApi::INode *node)
    : ZDevicePropertyAction(id, caption, ZCD::DevicePropertyType(11)), ZPNodeBinding(node), m_ptr(node)
{
}

ZPAction::~ZPAction()
{
    // Runs while m_ptr and both bases still exist.
    detach();
}

bool ZPAction::trySetValueToDevice()
{
    try {
        // Asked on each call, since access can change.
        const bool writable = GenApi::IsWritable(m_ptr->GetAccessMode());
        if (writable)
            m_ptr->Execute(true);
        return writable;
    } catch (const std::exception &e) {
        ZPLOG(ZP_SOURCE_PROPERTY(ZPAction)) << "Exception:" << e.what();
    } catch (...) {
        ZPLOG(ZP_SOURCE_PROPERTY(ZPAction)) << "Unknown exception";
    }
    return false;
}
