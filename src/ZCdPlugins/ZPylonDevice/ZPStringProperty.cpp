/*
 * Moves text between a property and its GenApi string node, as QString on one side and UTF-8 bytes
 * on the other. A refused or failed write returns false, and a read that fails with a standard
 * exception gives an empty text.
 */
#include "ZPStringProperty.h"

#include "ZPLog.h"

#include <QtCore/QDebug>

ZPStringProperty::ZPStringProperty(const QByteArray &id, const QString &caption, GenApi::INode *node)
    : ZDevicePropertyLabel(id, caption, ZCD::DevicePropertyType(16)), ZPNodeBinding(node), m_ptr(node)
{
}

ZPStringProperty::~ZPStringProperty()
{
    // The binding's destructor detaches too, but runs only after this class's part of the object
    // is gone.
    detach();
}

QVariant ZPStringProperty::tryGetRange()
{
    return QVariant();
}

bool ZPStringProperty::trySetValueToDevice(const QString &value)
{
    // A writable text reaches the camera; a read-only one is refused.
    try {
        if (!GenApi::IsWritable(m_ptr->GetAccessMode()))
            return false;
        const QByteArray utf8 = value.toUtf8();
        // The length counts UTF-8 bytes, not characters: "é" is one QChar but two bytes.
        m_ptr->SetValue(GenICam::gcstring(utf8.constData(), size_t(utf8.size())), true);
        return true;
    } catch (const std::exception &e) {
        ZPLOG(ZP_SOURCE_PROPERTY(ZPStringProperty)) << "Exception:" << e.what();
    } catch (...) {
        ZPLOG(ZP_SOURCE_PROPERTY(ZPStringProperty)) << "Unknown exception";
    }
    return false;
}

QString ZPStringProperty::tryGetValueFromDevice()
{
    try {
        const GenICam::gcstring v = m_ptr->GetValue();
        return QString::fromUtf8(v.c_str(), qsizetype(v.length()));
    } catch (const std::exception &e) {
        qDebug() << "Exception:" << e.what();
    }
    return QString();
}

QString ZPStringProperty::convertToT(const QVariant &value) const
{
    return value.toString();
}

QVariant ZPStringProperty::convertFromT(const QString &value) const
{
    return QVariant(value);
}
