#pragma once

#include "zcore_global.h"

#include <QtCore/QString>

// The folder in which the system's library loader looks for the libraries
// that plug-ins depend on. On Windows it is the loader's DLL directory; other
// systems have none (libraries are found through each binary's run path), so
// there the folder is only recorded.
namespace ZCore {

ZCORE_EXPORT void setDllDirectory(const QString &folder);
// The folder set last; empty before the first call.
ZCORE_EXPORT QString dllDirectory();

} // namespace ZCore
