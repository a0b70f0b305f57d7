#pragma once

#include "IPH_QGraphicsRectItem.h"
#include "ZGItemBase.h"
#include "ZGItemCursorFSM.h"
#include "zmgui_global.h"

#include <ZMeasurementRectBase.h>

// A rectangle that never turns, whatever the measurement's angle: the frame
// of a text item, which turns the frame together with its text.
class ZMGUI_EXPORT ZGIRectWithoutRotation : public ZGItemBase<ZMeasurementRectBase, IPH_QGraphicsRectItem>
{
public:
    explicit ZGIRectWithoutRotation(QSharedPointer<ZMeasurementRectBase> measurement);
    ~ZGIRectWithoutRotation() override;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    QRectF calculateBoundingRect() const override;

private:
    void setMeasurementRect(const QRectF &rect);

    ZConnection<QMetaObject::Connection> m_brushChangedConnection;
    ZConnection<QMetaObject::Connection> m_penChangedConnection;
    ZConnection<QMetaObject::Connection> m_rectConnection;
    ZGItemCursorFSM m_cursor;
};
