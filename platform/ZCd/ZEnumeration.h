#pragma once

#include "ZEnumerationItem.h"

#include <QtCore/QList>
#include <QtCore/QMetaType>

// The range of an enumeration property: its items in order. Look-ups return
// the first matching item, or an invalid item when none matches.
class ZCD_EXPORT ZEnumeration
{
public:
    ZEnumeration() = default;

    void addItem(const ZEnumerationItem &item);
    QList<ZEnumerationItem> items() const { return m_items; }
    int count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.isEmpty(); }

    ZEnumerationItem getItemById(const QUuid &id) const;
    ZEnumerationItem getItemByName(const QString &name) const;
    ZEnumerationItem getItemByData(const QString &data) const;

    friend bool operator==(const ZEnumeration &a, const ZEnumeration &b) { return a.m_items == b.m_items; }
    friend bool operator!=(const ZEnumeration &a, const ZEnumeration &b) { return !(a == b); }

private:
    QList<ZEnumerationItem> m_items;
};

Q_DECLARE_METATYPE(ZEnumeration)
