/*
 * Exports the marked symbols when building the library, imports them elsewhere.
 */
#pragma once

#include <QtCore/qglobal.h>

#if defined(ZDIP_LIBRARY)
#  define ZDIP_EXPORT Q_DECL_EXPORT
#else
#  define ZDIP_EXPORT Q_DECL_IMPORT
#endif
