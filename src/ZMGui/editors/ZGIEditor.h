/*
 * Provides the common base of the measurement editors: a graphics item group that also carries a
 * typed pointer to the measurement it edits. The constructor joins the two and sets up event
 * delivery, and the derived editors add the handles. The extern declarations at the end pair with
 * the instantiations in ZGIEditor.cpp.
 */
#pragma once

#include "ZClassHasMeasurement.h"
#include "zmgui_global.h"

#include <QtCore/QSharedPointer>
#include <QtWidgets/QGraphicsItemGroup>

// The editor of the current measurement: a group of handles over the
// measurement's item. The handles, not the group, take their own mouse and
// hover events. Every change a handle makes goes through the undo stack.
template <class M>
class ZGIEditor : public QGraphicsItemGroup, public ZClassHasMeasurement<M>
{
public:
    ZGIEditor(QSharedPointer<M> measurement, QGraphicsItemGroup *parent);
    ~ZGIEditor() override;
};

// A parent group owns the editor in the usual Qt way and deletes it along with itself. The
// measurement goes to the ZClassHasMeasurement base, and derived editors get it back through
// measurement().
template <class M>
ZGIEditor<M>::ZGIEditor(QSharedPointer<M> measurement, QGraphicsItemGroup *parent)
    : QGraphicsItemGroup(parent)
    , ZClassHasMeasurement<M>(measurement)
{
    // A QGraphicsItemGroup takes its children's events by default, which would keep presses and
    // hover from the handles.
    setHandlesChildEvents(false);
}

template <class M>
ZGIEditor<M>::~ZGIEditor() = default;

class ZMeasurementAngle;
class ZMeasurementAngle4P;
class ZMeasurementCircle2p;
class ZMeasurementCircle2p2;
class ZMeasurementCircle3p;
class ZMeasurementCircle3p2;
class ZMeasurementCircleInside2p;
class ZMeasurementCircleInside3p;
class ZMeasurementEllipse3p;
class ZMeasurementGroup;
class ZMeasurementParallel;
class ZMeasurementPoint;
class ZMeasurementPointsList;
class ZMeasurementRectBase;
class ZMeasurementSegment;
class ZMeasurementSegment3p;
class ISegmentLengthDefined;

// These stop including units from instantiating the template implicitly. A new measurement type
// needs a line here and its counterpart in ZGIEditor.cpp.
extern template class ZMGUI_EXPORT ZGIEditor<ZMeasurementAngle>;
extern template class ZMGUI_EXPORT ZGIEditor<ZMeasurementAngle4P>;
extern template class ZMGUI_EXPORT ZGIEditor<ZMeasurementCircle2p>;
extern template class ZMGUI_EXPORT ZGIEditor<ZMeasurementCircle2p2>;
extern template class ZMGUI_EXPORT ZGIEditor<ZMeasurementCircle3p>;
extern template class ZMGUI_EXPORT ZGIEditor<ZMeasurementCircle3p2>;
extern template class ZMGUI_EXPORT ZGIEditor<ZMeasurementCircleInside2p>;
extern template class ZMGUI_EXPORT ZGIEditor<ZMeasurementCircleInside3p>;
extern template class ZMGUI_EXPORT ZGIEditor<ZMeasurementEllipse3p>;
extern template class ZMGUI_EXPORT ZGIEditor<ZMeasurementGroup>;
extern template class ZMGUI_EXPORT ZGIEditor<ZMeasurementParallel>;
extern template class ZMGUI_EXPORT ZGIEditor<ZMeasurementPoint>;
extern template class ZMGUI_EXPORT ZGIEditor<ZMeasurementPointsList>;
extern template class ZMGUI_EXPORT ZGIEditor<ZMeasurementRectBase>;
extern template class ZMGUI_EXPORT ZGIEditor<ZMeasurementSegment>;
extern template class ZMGUI_EXPORT ZGIEditor<ZMeasurementSegment3p>;
extern template class ZMGUI_EXPORT ZGIEditor<ISegmentLengthDefined>;
