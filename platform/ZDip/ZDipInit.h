#pragma once

#include "zdip_global.h"

namespace ZDIP {

// Sets the library up for the program: registers its value types and says
// whether image operations may spread over several threads. Call once,
// before the application object exists.
ZDIP_EXPORT void initDIP(bool multiThreaded);
ZDIP_EXPORT bool isMultiThreaded();

} // namespace ZDIP
