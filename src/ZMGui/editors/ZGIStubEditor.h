/*
 * Hands the measurement and the parent straight to ZGIEditor and adds no behaviour of its own.
 */
#pragma once

#include "ZGIEditor.h"
#include "zmgui_global.h"

// An editor without handles: a current group shows nothing to drag.
template <class M>
class ZGIStubEditor : public ZGIEditor<M>
{
public:
    ZGIStubEditor(QSharedPointer<M> measurement, QGraphicsItemGroup *parent);
    ~ZGIStubEditor() override;
};

template <class M>
ZGIStubEditor<M>::ZGIStubEditor(QSharedPointer<M> measurement, QGraphicsItemGroup *parent)
    : ZGIEditor<M>(measurement, parent)
{
}

template <class M>
ZGIStubEditor<M>::~ZGIStubEditor() = default;

class ZMeasurementGroup;
// Stops including files from instantiating the class themselves; its code comes from
// ZGIStubEditor.cpp.
extern template class ZMGUI_EXPORT ZGIStubEditor<ZMeasurementGroup>;
