#pragma once

// No Qt here: crash reporting builds on the standard library alone.
#if defined(ZCRASH_LIBRARY)
#  define ZCRASH_EXPORT __attribute__((visibility("default")))
#else
#  define ZCRASH_EXPORT
#endif
