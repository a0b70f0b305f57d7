#pragma once

#include "ZGItemHandleBySettingsT.h"
#include "zmgui_global.h"

// The square handle that shows a point while it is being placed: a
// settings-driven rectangular handle drawn as a white and a black outline (the
// fill colour is not painted), and not at all in a view that hides
// measurement handles. Its size follows "elements/figures/handle_size".
class ZMGUI_EXPORT ZGIPlaceHandleRect : public ZGItemHandleBySettingsT<QGraphicsRectItem>
{
public:
    ZGIPlaceHandleRect(QGraphicsItem *parent, const QCursor &hovered, const QCursor &pressed);
    ~ZGIPlaceHandleRect() override;

    // The default placement: the square unrotated and centred on point.
    void placeDefault(const QPointF &point);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
};
