#pragma once

#include "IPH_QGraphicsRectItem.h"
#include "ZGItemBase.h"
#include "ZGItemCursorFSM.h"
#include "zmgui_global.h"

#include <ZMeasurementRectBase.h>

// The rectangle measurement: its normalised rectangle, turned about the
// measurement's transform origin by the measurement's angle.
class ZMGUI_EXPORT ZGIRect : public ZGItemBase<ZMeasurementRectBase, IPH_QGraphicsRectItem>
{
public:
    explicit ZGIRect(QSharedPointer<ZMeasurementRectBase> measurement);
    ~ZGIRect() override;

    QRectF boundingRect() const override;

protected:
    // The result is in item coordinates, before the item's rotation is applied.
    QRectF calculateBoundingRect() const override;

private:
    void setMeasurementRect(const QRectF &rect);

    ZConnection<QMetaObject::Connection> m_brushChangedConnection;
    ZConnection<QMetaObject::Connection> m_penChangedConnection;
    ZConnection<QMetaObject::Connection> m_rectConnection;
    ZConnection<QMetaObject::Connection> m_originConnection;
    ZConnection<QMetaObject::Connection> m_angleConnection;
    ZGItemCursorFSM m_cursor;
};
