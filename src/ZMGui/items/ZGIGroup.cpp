#include "ZGIGroup.h"

ZGIGroup::ZGIGroup(QSharedPointer<ZMeasurementGroup> measurement)
    : ZGItemBase<ZMeasurementGroup, IPH_QGraphicsItemGroup>(measurement)
{
    ZMeasurementGroup *m = measurement.data();
    // Repaint the whole group even when its bounds stay the same.
    m_geometryConnection = QObject::connect(m, &ZMeasurement::geometryUpdated, m, [this] { update(); },
                                            Qt::DirectConnection);
}

ZGIGroup::~ZGIGroup() = default;
