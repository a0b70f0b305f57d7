/*
 * Makes ZCD_EXPORT export symbols while the library itself is built and import them for its users.
 */
#pragma once

#include <QtCore/qglobal.h>

#if defined(ZCD_LIBRARY)
#  define ZCD_EXPORT Q_DECL_EXPORT
#else
#  define ZCD_EXPORT Q_DECL_IMPORT
#endif
