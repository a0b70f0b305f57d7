/*
 * Carries a double between the framework and a GenApi float node. GenICam exceptions stop here and
 * become false, 0.0 or an empty range, so callers see results only. The range query also refreshes
 * whether the property is active.
 */
#include "ZPDoubleProperty.h"

#include "ZPLog.h"

#include <QtCore/QDebug>

ZPDoubleProperty::ZPDoubleProperty(const QByteArray &id, const QString &caption, GenApi::INode *node)
    : ZDevicePropertyDouble(id, caption, ZCD::DevicePropertyType(7)), ZPNodeBinding(node), m_ptr(node)
{
    try {
        if (m_ptr->GetRepresentation() == GenApi::Logarithmic)
            setType(ZCD::DevicePropertyType(8));
    } catch (const GenICam::GenericException &e) {
        qDebug() << "GenICam generic exception" << e.GetDescription();
    }
    // Exposure time gets type 8 whatever representation the camera reports, or if reading it
    // failed.
    if (id == "ExposureTimeAbs")
        setType(ZCD::DevicePropertyType(8));
}

ZPDoubleProperty::~ZPDoubleProperty()
{
    detach();
}

bool ZPDoubleProperty::trySetValueToDevice(double value)
{
    try {
        // Asked before each write, because a camera can lock and unlock a feature while it runs.
        if (!GenApi::IsWritable(m_ptr->GetAccessMode()))
            return false;
        // The true makes GenApi verify access and range, so a value out of range throws and ends
        // as false instead of being clamped.
        m_ptr->SetValue(value, true);
        return true;
    } catch (const GenICam::GenericException &e) {
        ZPLOG(ZP_SOURCE_PROPERTY(ZPDoubleProperty)) << "Exception:" << e.GetDescription() << "value -" << value;
    } catch (...) {
        ZPLOG(ZP_SOURCE_PROPERTY(ZPDoubleProperty)) << "Unknown exception";
    }
    return false;
}

double ZPDoubleProperty::tryGetValueFromDevice()
{
    try {
        return m_ptr->GetValue();
    } catch (const GenICam::GenericException &e) {
        ZPLOG(ZP_SOURCE_PROPERTY(ZPDoubleProperty)) << "Exception:" << e.GetDescription();
    } catch (...) {
        ZPLOG(ZP_SOURCE_PROPERTY(ZPDoubleProperty)) << "Unknown exception";
    }
    // A caller cannot tell this from a genuine reading of 0.0.
    return 0.0;
}

ZPDoubleProperty::Range ZPDoubleProperty::tryGetRangeFromDevice()
{
    try {
        setActive(GenApi::IsWritable(m_ptr->GetAccessMode()));
        float increment = 0.0f;
        // Has its own handler so that a failing increment costs only the step, not the limits.
        try {
            increment = m_ptr->HasInc() ? float(m_ptr->GetInc()) : 0.0f;
        } catch (const GenICam::GenericException &e) {
            ZPLOG(ZP_SOURCE_PROPERTY(ZPDoubleProperty)) << "Exception:" << e.GetDescription();
            increment = 0.0f;
        } catch (...) {
            ZPLOG(ZP_SOURCE_PROPERTY(ZPDoubleProperty)) << "Unknown exception in ZPDoubleProperty";
            increment = 0.0f;
        }
        const double min = m_ptr->GetMin();
        const double max = m_ptr->GetMax();
        // Without a usable increment the step is a hundredth of the span: limits 20 and 1020 give
        // 10.
        const double step = increment == 0.0f ? (max - min) / 100.0 : double(increment);
        return Range(min, max, step);
    } catch (const GenICam::GenericException &e) {
        ZPLOG(ZP_SOURCE_PROPERTY(ZPDoubleProperty)) << "Unknown exception:" << e.GetDescription();
    } catch (...) {
        ZPLOG(ZP_SOURCE_PROPERTY(ZPDoubleProperty)) << "Unknown exception in ZPDoubleProperty";
    }
    return Range(0.0, 0.0, 0.0);
}
