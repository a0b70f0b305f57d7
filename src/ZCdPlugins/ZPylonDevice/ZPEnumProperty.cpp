/*
 * Presents a GenApi enumeration as a list of items built once, in the constructor. Each item joins
 * an id, which the framework uses, to the entry's integer value kept as decimal text. Writing goes
 * from id to text to integer, and reading goes the opposite way, so both depend on that list.
 */
#include "ZPEnumProperty.h"

#include "ZPLog.h"

#include <QtCore/QDebug>

// Puts n in the last byte, so 3 gives 00000000-0000-0000-0000-000000000003. Zero would give the
// null id, which stands for no value.
QUuid ZPEnumProperty::itemId(quint8 n)
{
    return QUuid(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, n);
}

ZPEnumProperty::ZPEnumProperty(const QByteArray &id, const QString &caption, GenApi::INode *node)
    : ZDevicePropertyEnum(id, caption, ZCD::DevicePropertyType(10)), ZPNodeBinding(node), m_ptr(node)
{
    GenApi::NodeList_t entries;
    m_ptr->GetEntries(entries);
    quint8 n = 0;
    for (GenApi::INode *entryNode : entries) {
        GenApi::CEnumEntryPtr entry(entryNode);
        if (!entry || !GenApi::IsAvailable(entry->GetAccessMode()))
            continue;
        // Counted only after the check, so skipped entries leave no gap: with the second of three
        // unavailable, the first and third get 1 and 2. An id therefore depends on what was
        // available at construction.
        ++n;
        const QString text = QObject::tr(entry->GetSymbolic().c_str());
        const ZEnumerationItem item(itemId(n), text, text, QString::number(entry->GetValue()));
        qDebug() << "item data:" << item.data() << item.name() << item.id();
        m_enumeration.addItem(item);
    }
}

ZPEnumProperty::~ZPEnumProperty()
{
    detach();
}

bool ZPEnumProperty::trySetValueToDevice(const QUuid &value)
{
    try {
        const bool writable = GenApi::IsWritable(m_ptr->GetAccessMode());
        qDebug() << "Set value:" << id() << value << writable;
        if (!writable) {
            ZPLOG(ZP_SOURCE_PROPERTY(ZPEnumProperty)) << "Prop not writable:" << id() << "Current" << tryGetValueFromDevice();
            return false;
        }
        const ZEnumerationItem item = m_enumeration.getItemById(value);
        ZPLOG(ZP_SOURCE_PROPERTY(ZPEnumProperty)) << "Set enum prop value:" << item.name() << id();
        // An id of no item would otherwise write the value 0.
        if (!item.isValid())
            return false;
        bool ok = false;
        // Undoes the QString::number() of the constructor. Text that does not fit an int also
        // clears ok, and nothing is written.
        const int data = item.data().toInt(&ok, 10);
        if (!ok)
            return false;
        m_ptr->SetIntValue(data, true);
        return true;
    } catch (const GenICam::GenericException &e) {
        ZPLOG(ZP_SOURCE_PROPERTY(ZPEnumProperty)) << "Exception in ZPEnumProperty:" << id() << e.GetDescription();
    } catch (...) {
        ZPLOG(ZP_SOURCE_PROPERTY(ZPEnumProperty)) << "Unknown Exception in ZPEnumProperty:" << id();
    }
    return false;
}

QUuid ZPEnumProperty::tryGetValueFromDevice()
{
    try {
        const int v = int(m_ptr->GetIntValue());
        // The lookup compares text, so the number must be formatted as the constructor did it.
        const ZEnumerationItem item = m_enumeration.getItemByData(QString::number(v));
        qDebug() << "Get value:" << item.caption() << v << item.id();
        return item.id();
    } catch (const GenICam::GenericException &e) {
        ZPLOG(ZP_SOURCE_PROPERTY(ZPEnumProperty)) << "Exception in ZPEnumProperty:" << id() << e.GetDescription();
    } catch (...) {
    }
    qDebug() << "Return empty value:" << id();
    // The null id matches no item, as numbering starts at 1.
    return QUuid();
}

// Only the enabled state is read from the camera here; the items stay those of construction and
// are returned even if that reading fails.
ZEnumeration ZPEnumProperty::tryGetRangeFromDevice()
{
    try {
        setEnabled(GenApi::IsWritable(m_ptr->GetAccessMode()));
    } catch (const std::exception &e) {
        ZPLOG(ZP_SOURCE_PROPERTY(ZPEnumProperty)) << "Exception:" << e.what();
    } catch (...) {
    }
    return m_enumeration;
}
