/*
 * Supplies folder suffixes with a leading slash, ready to append to a base path that has no
 * trailing one.
 */
#include "PluginPaths.h"

namespace ZCore {

QString devicesPluginPath()
{
    return QStringLiteral("/devices");
}

QString extensionsPluginPath()
{
    return QStringLiteral("/extensions");
}

} // namespace ZCore
