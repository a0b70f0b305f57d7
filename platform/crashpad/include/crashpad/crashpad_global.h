/*
 * Gives marked symbols default visibility when CRASHPAD_LIBRARY is defined; otherwise the macro is
 * empty.
 */
#pragma once

#if defined(CRASHPAD_LIBRARY)
#  define CRASHPAD_EXPORT __attribute__((visibility("default")))
#else
#  define CRASHPAD_EXPORT
#endif
