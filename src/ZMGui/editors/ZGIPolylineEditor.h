/*
 * Gives the points-list editor a type of its own for polylines, with its number parameter fixed to
 * 0.
 */
#pragma once

#include "ZGIPointsListEditor.h"
#include "zmgui_global.h"

// The editor of the polyline tools: the points-list editor as it is.
template <class H>
class ZGIPolylineEditor : public ZGIPointsListEditor<H, 0>
{
public:
    ZGIPolylineEditor(QSharedPointer<ZMeasurementPointsList> measurement, QGraphicsItemGroup *parent);
    ~ZGIPolylineEditor() override;
};

template <class H>
ZGIPolylineEditor<H>::ZGIPolylineEditor(QSharedPointer<ZMeasurementPointsList> measurement,
                                        QGraphicsItemGroup *parent)
    : ZGIPointsListEditor<H, 0>(measurement, parent)
{
}

template <class H>
ZGIPolylineEditor<H>::~ZGIPolylineEditor() = default;

// Keeps including files from instantiating this class themselves; they link to the one
// instantiation in the source file.
extern template class ZMGUI_EXPORT ZGIPolylineEditor<ZGItemHandleRect>;
