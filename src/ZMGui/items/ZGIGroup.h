#pragma once

#include "IPH_QGraphicsItemGroup.h"
#include "ZGItemBase.h"
#include "zmgui_global.h"

#include <ZMeasurementGroup.h>

// A group of measurements, dragged as a whole: a drag moves the group
// measurement, which moves every member. Hovering it leaves the cursor as it is.
class ZMGUI_EXPORT ZGIGroup : public ZGItemBase<ZMeasurementGroup, IPH_QGraphicsItemGroup>
{
public:
    explicit ZGIGroup(QSharedPointer<ZMeasurementGroup> measurement);
    ~ZGIGroup() override;

protected:
    QRectF calculateBoundingRect() const override;

private:
    ZConnection<QMetaObject::Connection> m_geometryUpdatedConnection;
};
