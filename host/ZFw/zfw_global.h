#pragma once

#include <QtCore/qglobal.h>

#if defined(ZFW_LIBRARY)
#  define ZFW_EXPORT Q_DECL_EXPORT
#else
#  define ZFW_EXPORT Q_DECL_IMPORT
#endif
