#pragma once

#include "ZGIEditor.h"
#include "zmgui_global.h"

#include <ISegmentLengthDefined.h>

// The editor of a measurement whose length is fixed elsewhere: no handles.
class ZMGUI_EXPORT ZGISegmentLengthEditor : public ZGIEditor<ISegmentLengthDefined>
{
public:
    ZGISegmentLengthEditor(QSharedPointer<ISegmentLengthDefined> measurement, QGraphicsItemGroup *parent);
    ~ZGISegmentLengthEditor() override;
};
