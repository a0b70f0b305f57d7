/*
 * Draws the round handle as a white ellipse with a black one just inside it, around the settings
 * fill. Size, cursors and mouse handling come from the base template; the constructor only passes
 * on the setting keys.
 */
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
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QPen outer(QBrush(Qt::white), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    const QPen inner(QBrush(Qt::black), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    QBrush fill(Qt::NoBrush);
    QColor color;
    const bool filled = fillColor(colorKey(), &color, true);
    if (filled)
        fill = QBrush(color, Qt::SolidPattern);

    const QRectF r = boundingRect();
    painter->setPen(outer);
    // Without a colour the painter's current brush stays for this ellipse; the inner one sets its
    // own.
    if (filled)
        painter->setBrush(fill);
    painter->drawEllipse(r);
    painter->setPen(inner);
    painter->setBrush(fill);
    // Inset by 1, the black line covers the inner half of the 2 wide white one.
    painter->drawEllipse(r.adjusted(1, 1, -1, -1));
}
