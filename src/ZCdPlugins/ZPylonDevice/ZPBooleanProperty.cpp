/*
 * Carries an on/off value between the framework and a GenApi Boolean node. Exceptions stop here
 * and become a return value.
 */
#include "ZPBooleanProperty.h"

#include "ZPLog.h"

#include <QtCore/QDebug>

ZPBooleanProperty::ZPBooleanProperty(const QByteArray &id, const QString &caption, GenApi::INode *node)
    : ZDevicePropertyBool(id, caption, ZCD::DevicePropertyType(9)), ZPNodeBinding(node), m_ptr(node)
{
}

ZPBooleanProperty::~ZPBooleanProperty()
{
    // Runs while m_ptr and both bases still exist.
    detach();
}

// A node that is not writable leaves the camera unchanged and still returns true; false means an
// exception.
bool ZPBooleanProperty::trySetValueToDevice(bool value)
{
    try {
        if (GenApi::IsWritable(m_ptr->GetAccessMode())) {
            m_ptr->SetValue(value, true);
            return true;
        }
        qDebug() << "Property is not writable";
        return true;
    } catch (const GenICam::GenericException &e) {
        ZPLOG(ZP_SOURCE_PROPERTY(ZPBooleanProperty)) << "Unknown exception:" << e.GetDescription();
    } catch (...) {
    }
    return false;
}

bool ZPBooleanProperty::tryGetValueFromDevice()
{
    try {
        return m_ptr->GetValue();
    } catch (const std::exception &e) {
        // The framework keeps the value it has.
        ZPLOG(ZP_SOURCE_PROPERTY(ZPBooleanProperty)) << "Exception:" << e.what();
    } catch (...) {
        ZPLOG(ZP_SOURCE_PROPERTY(ZPBooleanProperty)) << "Unknown exception";
    }
    // After a failed read the property's present value is returned, so the caller sees no change.
    return value();
}
