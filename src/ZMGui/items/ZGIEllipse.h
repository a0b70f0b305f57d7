#pragma once

#include "IPH_QGraphicsEllipseItem.h"
#include "ZGItemBase.h"
#include "ZGItemCursorFSM.h"
#include "zmgui_global.h"

#include <ZMeasurementEllipse.h>

// An ellipse measurement, turned about its transform origin; also the item of
// single circles and of each circle of the circle-pair and ring items. The
// fill follows the measurement's brush unless the owner switches that off.
class ZMGUI_EXPORT ZGIEllipse : public ZGItemBase<ZMeasurementEllipse, IPH_QGraphicsEllipseItem>
{
public:
    explicit ZGIEllipse(QSharedPointer<ZMeasurementEllipse> measurement);
    ~ZGIEllipse() override;

    bool isBrushChangeEnabled() const;
    // Off clears the fill at once; on takes the measurement's brush again at
    // its next brushChanged.
    void setBrushChangeEnabled(bool enabled);

    QRectF boundingRect() const override;

protected:
    QRectF calculateBoundingRect() const override;

private:
    void updateRect();

    bool m_brushChangeEnabled = true;
    ZConnection<QMetaObject::Connection> m_selectedConnection;
    ZConnection<QMetaObject::Connection> m_brushChangedConnection;
    ZConnection<QMetaObject::Connection> m_penChangedConnection;
    ZConnection<QMetaObject::Connection> m_rectConnection;
    ZConnection<QMetaObject::Connection> m_originConnection;
    ZConnection<QMetaObject::Connection> m_angleConnection;
    ZGItemCursorFSM m_cursor;
};
