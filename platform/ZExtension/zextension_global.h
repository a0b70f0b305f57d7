/*
 * Marks symbols as exported while ZEXTENSION_LIBRARY is defined, and imported otherwise.
 */
#pragma once

#include <QtCore/qglobal.h>

#if defined(ZEXTENSION_LIBRARY)
#  define ZEXTENSION_EXPORT Q_DECL_EXPORT
#else
#  define ZEXTENSION_EXPORT Q_DECL_IMPORT
#endif
