#pragma once

#include <ZDevicePropertyGroup.h>

#include <QtCore/QList>

// A feature category: the properties whose ids are among its feature names.
class ZPPropertyGroup : public ZDevicePropertyGroup
{
public:
    ZPPropertyGroup(const QString &caption, const QList<QByteArray> &names);
    ~ZPPropertyGroup() override;

    bool contains(const QByteArray &propertyId) const override;
    QList<QByteArray> names() const { return m_names; }

private:
    QList<QByteArray> m_names;
};
