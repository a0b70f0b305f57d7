/*
 * Exports ZBranding's functions when building the library, imports them elsewhere.
 */
#pragma once

#include <QtCore/qglobal.h>

#if defined(ZBRANDING_LIBRARY)
#  define ZBRANDING_EXPORT Q_DECL_EXPORT
#else
#  define ZBRANDING_EXPORT Q_DECL_IMPORT
#endif
