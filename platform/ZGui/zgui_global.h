/*
 * Exports the library's symbols while it is being built and imports them elsewhere.
 */
#pragma once

#include <QtCore/qglobal.h>

#if defined(ZGUI_LIBRARY)
#  define ZGUI_EXPORT Q_DECL_EXPORT
#else
#  define ZGUI_EXPORT Q_DECL_IMPORT
#endif
