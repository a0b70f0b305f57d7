/*
 * Stores the four mode values as given, without checking them.
 */
#include "ZDeviceMode.h"

ZDeviceMode::ZDeviceMode(int width, int height, const QString &name, int depth)
    : m_width(width), m_height(height), m_name(name), m_depth(depth)
{
}
