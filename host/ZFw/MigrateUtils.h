#pragma once

#include "zfw_global.h"

// Decisions about the configuration carried over from earlier runs.
class ZFW_EXPORT MigrateUtils
{
public:
    // The default configuration is loaded on the first launch, or when the
    // user asks for it (force).
    static bool shouldLoadDefaultConfigOnFirstLaunch(bool firstLaunch, bool force);

    MigrateUtils() = delete;
};
