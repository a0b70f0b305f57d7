#pragma once

#include <QtCore/qglobal.h>

#if defined(ZMGUI_LIBRARY)
#  define ZMGUI_EXPORT Q_DECL_EXPORT
#else
#  define ZMGUI_EXPORT Q_DECL_IMPORT
#endif

// Classes internal to the library, exported only in builds with the library's
// own tests and benchmarks, which reach them through their headers.
#if defined(ZMGUI_AUTOTEST_EXPORTS)
#  define ZMGUI_AUTOTEST_EXPORT ZMGUI_EXPORT
#else
#  define ZMGUI_AUTOTEST_EXPORT
#endif
