#include "ZGItemHandleCircle.h"

#include "ZMGuiSettings.h"

ZGItemHandleCircle::ZGItemHandleCircle(QGraphicsItem *parent, const QCursor &hovered, const QCursor &pressed)
    : ZGItemHandleBySettingsT<QGraphicsEllipseItem>(parent, hovered, pressed, ZMGuiSettings::handleColorKey,
                                                    ZMGuiSettings::handleSizeKey)
{
}

ZGItemHandleCircle::~ZGItemHandleCircle() = default;

void ZGItemHandleCircle::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    if (!allowPaintFixZROOT3513(painter, option, widget))
        return;
    const PaintStyle style = beginPaint(painter);
    const QRectF r = boundingRect();
    painter->setPen(style.outer);
    if (style.filled)
        painter->setBrush(style.fill);
    painter->drawEllipse(r);
    painter->setPen(style.inner);
    painter->setBrush(style.fill);
    painter->drawEllipse(r.adjusted(1, 1, -1, -1));
}
