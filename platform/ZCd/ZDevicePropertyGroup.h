#pragma once

#include "zcd_global.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

// A named group of device properties, as the framework shows them. Which
// properties belong to it is the subclass's to say.
class ZCD_EXPORT ZDevicePropertyGroup
{
public:
    ZDevicePropertyGroup(const QString &name, const QString &caption);
    virtual ~ZDevicePropertyGroup();
    // Whether the property with this id belongs to the group (none by default).
    virtual bool contains(const QByteArray &propertyId) const;

    QString name() const { return m_name; }
    QString caption() const { return m_caption; }

private:
    Q_DISABLE_COPY(ZDevicePropertyGroup)
    QString m_name;
    QString m_caption;
};
