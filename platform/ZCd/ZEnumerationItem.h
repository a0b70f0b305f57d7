#pragma once

#include "zcd_global.h"

#include <QtCore/QString>
#include <QtCore/QUuid>

// One choice of an enumeration property: an id (the property's value), a
// name to look it up by, a caption to show and the device's data for it. An
// item with a null id is "no item".
class ZCD_EXPORT ZEnumerationItem
{
public:
    ZEnumerationItem() = default;
    ZEnumerationItem(const QUuid &id, const QString &name, const QString &caption, const QString &data);

    bool isValid() const { return !m_id.isNull(); }
    QUuid id() const { return m_id; }
    QString name() const { return m_name; }
    QString caption() const { return m_caption; }
    QString data() const { return m_data; }

    friend bool operator==(const ZEnumerationItem &a, const ZEnumerationItem &b)
    {
        return a.m_id == b.m_id && a.m_name == b.m_name && a.m_caption == b.m_caption && a.m_data == b.m_data;
    }
    friend bool operator!=(const ZEnumerationItem &a, const ZEnumerationItem &b) { return !(a == b); }

private:
    QUuid m_id;
    QString m_name;
    QString m_caption;
    QString m_data;
};
