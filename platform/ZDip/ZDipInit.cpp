/*
 * Keeps the threading choice in an atomic flag, stored before the set-up without arguments runs.
 */
#include "ZDipInit.h"

#include "ZDip.h"

#include <atomic>

namespace {
std::atomic<bool> s_multiThreaded{false};
} // namespace

namespace ZDIP {

void initDIP(bool multiThreaded)
{
    s_multiThreaded.store(multiThreaded);
    initDIP();
}

bool isMultiThreaded()
{
    return s_multiThreaded.load();
}

} // namespace ZDIP
