/*
 * Stores the group's two texts and offers a membership test that rejects every id until a subclass
 * overrides it.
 */
#include "ZDevicePropertyGroup.h"

ZDevicePropertyGroup::ZDevicePropertyGroup(const QString &name, const QString &caption)
    : m_name(name), m_caption(caption)
{
}

ZDevicePropertyGroup::~ZDevicePropertyGroup() = default;

bool ZDevicePropertyGroup::contains(const QByteArray &) const
{
    return false;
}
