/*
 * Gives marked symbols default visibility, whether or not PYLON_EMU_LIBRARY is defined.
 */
#pragma once

#if defined(PYLON_EMU_LIBRARY)
#  define PYLON_EMU_EXPORT __attribute__((visibility("default")))
#else
#  define PYLON_EMU_EXPORT __attribute__((visibility("default")))
#endif

#include <cstdint>
#include <cstddef>
