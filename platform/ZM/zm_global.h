/*
 * Marks classes for export while building the library, for import elsewhere.
 */
#pragma once

#include <QtCore/qglobal.h>

#if defined(ZM_LIBRARY)
#  define ZM_EXPORT Q_DECL_EXPORT
#else
#  define ZM_EXPORT Q_DECL_IMPORT
#endif
