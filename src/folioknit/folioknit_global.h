#pragma once

// Symbols are hidden by default; what callers use is marked with this macro.
// On ELF the exporting and the importing side use the same attribute.
#define FOLIOKNIT_EXPORT __attribute__((visibility("default")))

// Internal functions that the library's own tests call directly. They are
// exported only in builds that carry the tests, as Qt does with
// Q_AUTOTEST_EXPORT; callers outside the library must not rely on them.
#if defined(FOLIOKNIT_WITH_AUTOTESTS)
#  define FOLIOKNIT_AUTOTEST_EXPORT __attribute__((visibility("default")))
#else
#  define FOLIOKNIT_AUTOTEST_EXPORT
#endif
