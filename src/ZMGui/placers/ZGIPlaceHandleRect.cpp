/*
 * Resets the pose of a place handle and paints it as two nested outlines.
 */
#include "ZGIPlaceHandleRect.h"

#include "ZGItemPaint.h"
#include "ZMGuiSettings.h"

#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

ZGIPlaceHandleRect::ZGIPlaceHandleRect(QGraphicsItem *parent, const QCursor &hovered, const QCursor &pressed)
    : ZGItemHandleBySettingsT<QGraphicsRectItem>(parent, hovered, pressed, ZMGuiSettings::handleColorKey,
                                                 ZMGuiSettings::handleSizeKey)
{
}

ZGIPlaceHandleRect::~ZGIPlaceHandleRect() = default;

void ZGIPlaceHandleRect::placeDefault(const QPointF &point)
{
    // Clears the rotation and shift that an earlier placement along a leg may have left, so the
    // handle can be reused at any point.
    setPos(point);
    setTransformOriginPoint(0, 0);
    setRotation(0);
    setTranslatePos(QPointF(0, 0));
}

void ZGIPlaceHandleRect::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *widget)
{
    // The widget is the viewport and its parent the view that is asked. Without a widget the
    // handle is drawn.
    if (widget && widget->parentWidget() && !ZM::measurementHandlesVisible(widget->parentWidget()))
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QRectF bounds = boundingRect();
    painter->setPen(QPen(Qt::white, 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    // A pen 2 wide covers 1 to each side: white fills 0 to 2 from the edge, black 1 to 3, leaving
    // 1 of white visible.
    painter->drawRect(bounds.adjusted(1, 1, -1, -1));
    painter->setPen(QPen(Qt::black, 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->drawRect(bounds.adjusted(2, 2, -2, -2));
}
