/*
 * Draws the placing handle with Qt's own rectangle painting, smoothed, while the base template
 * supplies size, fill and mouse handling.
 */
#include "ZGItemHandlePlaceRect.h"

#include "ZMGuiSettings.h"

ZGItemHandlePlaceRect::ZGItemHandlePlaceRect(QGraphicsItem *parent, const QCursor &hovered, const QCursor &pressed)
    : ZGItemHandleBySettingsT<QGraphicsRectItem>(parent, hovered, pressed, ZMGuiSettings::handleColorKey,
                                                 ZMGuiSettings::handleSizeKey)
{
}

ZGItemHandlePlaceRect::~ZGItemHandlePlaceRect() = default;

void ZGItemHandlePlaceRect::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->setRenderHint(QPainter::Antialiasing, true);
    // The view's switch for hiding handles is not asked here, unlike in the rect and circle
    // handles.
    QGraphicsRectItem::paint(painter, option, widget);
}
