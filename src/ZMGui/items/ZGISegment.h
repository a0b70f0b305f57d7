#pragma once

#include "IPH_QGraphicsPathItem.h"
#include "ZGItemBase.h"
#include "ZGItemCursorFSM.h"
#include "zmgui_global.h"

#include <ZMeasurementSegment.h>

// The plain two-point segment: one line from the first to the second point.
class ZMGUI_EXPORT ZGISegment : public ZGItemBase<ZMeasurementSegment, IPH_QGraphicsPathItem>
{
public:
    explicit ZGISegment(QSharedPointer<ZMeasurementSegment> measurement);
    ~ZGISegment() override;

    QList<QLineF> endLines() const override;

private:
    void drawLine(const QLineF &line);

    ZConnection<QMetaObject::Connection> m_lineConnection;
    ZConnection<QMetaObject::Connection> m_penChangedConnection;
    ZGItemCursorFSM m_cursor;
};
