#pragma once

#include "zcore_global.h"

#include <QtCore/QString>

// Plug-in folders relative to the program folder. Each begins with "/", so
// the program folder followed directly by it names a folder inside it.
namespace ZCore {

ZCORE_EXPORT QString devicesPluginPath();
ZCORE_EXPORT QString extensionsPluginPath();

} // namespace ZCore
