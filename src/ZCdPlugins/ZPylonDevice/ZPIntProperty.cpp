/*
 * Carries values, ranges and the enabled state between an integer property and its GenApi node.
 * Reading the range also refreshes the enabled state, which a write checks along with the node's
 * access mode before it rounds the value to the range's step. Node exceptions stop in these
 * methods: a failed write returns false, a failed read keeps the current value, and a failed range
 * read gives zeros.
 */
#include "ZPIntProperty.h"

#include "ZPLog.h"

#include <MathUtils.h>
#include <ZDevice.h>

#include <QtCore/QDebug>

namespace {

QByteArray deviceIdOf(const ZDeviceProperty *p)
{
    return p->device() ? p->device()->deviceId(false) : QByteArray();
}

} // namespace

ZPIntProperty::ZPIntProperty(const QByteArray &id, const QString &caption, GenApi::INode *node)
    : ZDevicePropertyInt(id, caption, ZCD::DevicePropertyType(5)), ZPNodeBinding(node), m_ptr(node)
{
    try {
        const GenApi::ERepresentation r = m_ptr->GetRepresentation();
        if (r == GenApi::Logarithmic)
            setType(ZCD::DevicePropertyType(6));
        else if (r != GenApi::Linear)
            setEnabled(false);
    } catch (const GenICam::GenericException &e) {
        qDebug() << "GenICam generic exception" << e.GetDescription();
    }
    // Decided by id alone and outside the try, so it holds whatever representation the node
    // reports, even if asking for it threw.
    if (id == "ExposureTimeRaw")
        setType(ZCD::DevicePropertyType(6));
}

ZPIntProperty::~ZPIntProperty()
{
    detach();
}

bool ZPIntProperty::trySetValueToDevice(int value)
{
    try {
        if (!GenApi::IsWritable(m_ptr->GetAccessMode()) || !isEnabled())
            return false;
        if (m_ptr->GetRepresentation() != GenApi::Linear)
            return false;
        const Range r = range();
        ZPLOG(ZP_SOURCE_PROPERTY(ZPIntProperty)) << "Set value:" << id() << deviceIdOf(this) << r.step() << value;
        if (r.step() < 2) {
            m_ptr->SetValue(value, true);
        } else {
            // Steps count from the minimum, not from zero: with minimum 3 and step 4, a value of
            // 10 has offset 7, which rounds to 8, so 11 is written. The 64-bit arithmetic keeps
            // the subtraction from overflowing an int.
            const qint64 rounded = qint64(r.minValue())
                + MathUtils::roundIntegerValueToNearest(qint64(value) - r.minValue(), r.step());
            m_ptr->SetValue(rounded, true);
            ZPLOG(ZP_SOURCE_PROPERTY(ZPIntProperty)) << "Rounded value:" << rounded << "from" << value;
        }
        return true;
    } catch (const GenICam::GenericException &e) {
        ZPLOG(ZP_SOURCE_PROPERTY(ZPIntProperty)) << "Exception:" << e.GetDescription();
    } catch (...) {
    }
    return false;
}

int ZPIntProperty::tryGetValueFromDevice()
{
    try {
        return int(m_ptr->GetValue());
    } catch (const std::exception &e) {
        // The framework keeps the value it has.
        ZPLOG(ZP_SOURCE_PROPERTY(ZPIntProperty)) << "Exception:" << e.what();
    } catch (...) {
        ZPLOG(ZP_SOURCE_PROPERTY(ZPIntProperty)) << "Unknown exception";
    }
    return value();
}

ZPIntProperty::Range ZPIntProperty::tryGetRangeFromDevice()
{
    try {
        setEnabled(GenApi::IsWritable(m_ptr->GetAccessMode()));
        return Range(int(m_ptr->GetMin()), int(m_ptr->GetMax()), int(m_ptr->GetInc()));
    } catch (const std::exception &e) {
        ZPLOG(ZP_SOURCE_PROPERTY(ZPIntProperty)) << "TryGetRange exception" << e.what();
    } catch (...) {
        ZPLOG(ZP_SOURCE_PROPERTY(ZPIntProperty)) << "TryGetRange exception";
    }
    // A step of 0 falls under the "less than 2" case of a write, so it never reaches the rounding.
    return Range(0, 0, 0);
}
