#pragma once

#include <QtCore/qglobal.h>

#if defined(ZMGUI_LIBRARY)
#  define ZMGUI_EXPORT Q_DECL_EXPORT
#else
#  define ZMGUI_EXPORT Q_DECL_IMPORT
#endif
