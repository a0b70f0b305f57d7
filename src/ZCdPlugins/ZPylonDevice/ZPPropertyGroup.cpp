/*
 * Decides group membership by an exact, case-sensitive look-up of the property id in a fixed name
 * list.
 */
#include "ZPPropertyGroup.h"

ZPPropertyGroup::ZPPropertyGroup(const QString &caption, const QList<QByteArray> &names)
    : ZDevicePropertyGroup(caption, caption), m_names(names)
{
}

ZPPropertyGroup::~ZPPropertyGroup() = default;

bool ZPPropertyGroup::contains(const QByteArray &propertyId) const
{
    return m_names.contains(propertyId);
}
