#include "MigrateUtils.h"

bool MigrateUtils::shouldLoadDefaultConfigOnFirstLaunch(bool firstLaunch, bool force)
{
    return firstLaunch || force;
}
