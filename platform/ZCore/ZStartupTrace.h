#pragma once

#include "zcore_global.h"

class QString;

// A line-per-step record of what start-up did, for headless checks of its
// order. Written only when the environment variable "ZS_STARTUP_TRACE" names
// a file; each line is appended and flushed at once, so a run that ends
// early still leaves what happened before.
class ZCORE_EXPORT ZStartupTrace
{
public:
    static bool isEnabled();
    static void write(const QString &line);

    ZStartupTrace() = delete;
};
