#pragma once

#include <sys/types.h>

// Watching for child processes to end, for the tests of several areas.
namespace ZsProcessUtils {

// True when the process is gone, or is a zombie nobody has reaped yet (a
// container's init may not reap).
bool processGone(pid_t pid);
// Waits up to fifteen seconds for processGone().
bool waitGone(pid_t pid);

} // namespace ZsProcessUtils
