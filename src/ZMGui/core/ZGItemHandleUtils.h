#pragma once

#include "zmgui_global.h"

class QGraphicsItem;

// Gives a handle all mouse and keyboard input of its scene, and takes it back.
namespace ZGItemHandleUtils {

ZMGUI_EXPORT void grabInputToItem(QGraphicsItem *item);
ZMGUI_EXPORT void ungrabInputFromItem(QGraphicsItem *item);

} // namespace ZGItemHandleUtils
