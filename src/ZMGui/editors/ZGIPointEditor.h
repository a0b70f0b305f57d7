#pragma once

#include "IZGIUndo.h"
#include "ZGIEditor.h"
#include "zmgui_global.h"

#include <ZMeasurementPoint.h>

// The editor of a point: no handles, the point moves with its item.
class ZMGUI_EXPORT ZGIPointEditor : public ZGIEditor<ZMeasurementPoint>, public virtual IZGIUndo
{
public:
    ZGIPointEditor(QSharedPointer<ZMeasurementPoint> measurement, QGraphicsItemGroup *parent);
    ~ZGIPointEditor() override;
};
