/*
 * Exports the library's symbols while it is being built and imports them elsewhere.
 */
#pragma once

#include <QtCore/qglobal.h>

#if defined(ZLOG_LIBRARY)
#  define ZLOG_EXPORT Q_DECL_EXPORT
#else
#  define ZLOG_EXPORT Q_DECL_IMPORT
#endif
