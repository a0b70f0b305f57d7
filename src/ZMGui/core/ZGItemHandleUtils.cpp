/*
 * Directs mouse and keyboard input to one item and releases it again; a null item is ignored.
 */
#include "ZGItemHandleUtils.h"

#include <QtWidgets/QGraphicsItem>

namespace ZGItemHandleUtils {

void grabInputToItem(QGraphicsItem *item)
{
    if (!item)
        return;
    // Comes first because Qt refuses grabs to an invisible item.
    item->setVisible(true);
    item->setFocus(Qt::OtherFocusReason);
    item->grabMouse();
    item->grabKeyboard();
}

void ungrabInputFromItem(QGraphicsItem *item)
{
    if (!item)
        return;
    item->ungrabMouse();
    item->ungrabKeyboard();
}

} // namespace ZGItemHandleUtils
