/*
 * Exports marked symbols while building the library and imports them elsewhere.
 */
#pragma once

#include <QtCore/qglobal.h>

#if defined(ZCORE_LIBRARY)
#  define ZCORE_EXPORT Q_DECL_EXPORT
#else
#  define ZCORE_EXPORT Q_DECL_IMPORT
#endif
