#pragma once

#include <QtCore/qglobal.h>

#if defined(ZPYTHON_LIBRARY)
#  define ZPYTHON_EXPORT Q_DECL_EXPORT
#else
#  define ZPYTHON_EXPORT Q_DECL_IMPORT
#endif
