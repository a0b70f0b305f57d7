#include "ZGIGroup.h"

#include <algorithm>
#include <cmath>

ZGIGroup::ZGIGroup(QSharedPointer<ZMeasurementGroup> measurement)
    : ZGItemBase<ZMeasurementGroup, IPH_QGraphicsItemGroup>(measurement)
{
    ZMeasurementGroup *m = measurement.data();
    // Repaint the whole group even when its bounds stay the same.
    m_geometryUpdatedConnection = QObject::connect(m, &ZMeasurement::geometryUpdated, m, [this] { update(); },
                                            Qt::DirectConnection);
    refreshBoundingRect();
}

ZGIGroup::~ZGIGroup() = default;

// The union of the members' extents. Unlike QRectF's own union it keeps
// members whose rectangle has no size (a point), so that the group's hit area
// and repaint region reach every member.
QRectF ZGIGroup::calculateBoundingRect() const
{
    const QSharedPointer<ZMeasurementGroup> m = measurement();
    if (!m)
        return QRectF();
    bool any = false;
    double left = 0, top = 0, right = 0, bottom = 0;
    for (const QSharedPointer<ZMeasurement> &member : m->members()) {
        if (!member)
            continue;
        const QRectF r = member->measurementBoundingRect().normalized();
        if (!(std::isfinite(r.left()) && std::isfinite(r.top()) && std::isfinite(r.right())
              && std::isfinite(r.bottom())))
            continue;
        // An empty group among the members has no extent to add.
        if (auto group = qobject_cast<const ZMeasurementGroup *>(member.data()); group && group->members().isEmpty())
            continue;
        if (!any) {
            left = r.left();
            top = r.top();
            right = r.right();
            bottom = r.bottom();
            any = true;
        } else {
            left = std::min(left, r.left());
            top = std::min(top, r.top());
            right = std::max(right, r.right());
            bottom = std::max(bottom, r.bottom());
        }
    }
    if (!any)
        return QRectF();
    const double margin = ZM::selectionHaloMargin(m.data()) + 20;
    return QRectF(QPointF(left, top), QPointF(right, bottom)).adjusted(-margin, -margin, margin, margin);
}
