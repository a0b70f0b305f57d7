/*
 * Keeps items in the order they were added and finds them by linear scan. Duplicates are accepted,
 * and the earliest one wins a look-up.
 */
#include "ZEnumeration.h"

void ZEnumeration::addItem(const ZEnumerationItem &item)
{
    m_items.append(item);
}

ZEnumerationItem ZEnumeration::getItemById(const QUuid &id) const
{
    for (const ZEnumerationItem &item : m_items) {
        if (item.id() == id)
            return item;
    }
    // The default item has a null id, so callers test the result with isValid().
    return ZEnumerationItem();
}

ZEnumerationItem ZEnumeration::getItemByName(const QString &name) const
{
    for (const ZEnumerationItem &item : m_items) {
        if (item.name() == name)
            return item;
    }
    return ZEnumerationItem();
}

ZEnumerationItem ZEnumeration::getItemByData(const QString &data) const
{
    for (const ZEnumerationItem &item : m_items) {
        if (item.data() == data)
            return item;
    }
    return ZEnumerationItem();
}
