#pragma once

#include "IGItemPressableHoverable.h"
#include "ZGItemBase.h"
#include "zmgui_global.h"

#include <QtCore/QScopedPointer>

class ZMeasurementTextBase;
class ZGITextImplPrivate;

// The text of a text-like item: shows the text, is dragged and selected like
// any measurement item and is edited in place. It stands at the top-left
// corner of the measurement's rectangle; its lines keep their natural width.
class ZMGUI_EXPORT ZGITextImpl
    : public ZGItemBase<ZMeasurementTextBase, IGItemPressableHoverable<QGraphicsTextItem>>
{
public:
    explicit ZGITextImpl(QSharedPointer<ZMeasurementTextBase> measurement);
    ~ZGITextImpl() override;

    void setCursors(const QCursor &hovered, const QCursor &pressed);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    // The measurement's rectangle, widened to the laid-out text.
    QRectF calculateBoundingRect() const override;
    QVariant itemChange(QGraphicsItem::GraphicsItemChange change, const QVariant &value) override;

private:
    QScopedPointer<ZGITextImplPrivate> d_impl;
    Q_DECLARE_PRIVATE_D(d_impl, ZGITextImpl)
};
