/*
 * Stores the four parts unchecked; a null id makes the item invalid.
 */
#include "ZEnumerationItem.h"

ZEnumerationItem::ZEnumerationItem(const QUuid &id, const QString &name, const QString &caption, const QString &data)
    : m_id(id), m_name(name), m_caption(caption), m_data(data)
{
}
