#pragma once

#include "ZGIPolygon.h"
#include "ZGIPolylineEditor.h"
#include "ZGItemHandleRect.h"
#include "ZMShapeFactory.h"
#include "zmgui_global.h"

#include <ZMeasurementPolygon.h>

// The polygon tool: a filled, closed polygon through as many points as the
// user clicks, edited by the points-list editor, with the perimeter and area
// in its legend. It is not one of the standard tools; the host registers it
// under "ZMeasurementPolygon" beside the group, micrometer and text tools.
class ZMGUI_EXPORT ZMPolygonFactory
    : public ZMShapeFactory<ZMeasurementPolygon, ZGIPolygon, ZGIPolylineEditor<ZGItemHandleRect>>
{
public:
    ZMPolygonFactory();
    ~ZMPolygonFactory() override;

    // The settings the tool is made of; texts translated at the call.
    static ShapeFactorySettings settings();

protected:
    // The polylines' view settings, which have no legend template of their
    // own: this tool's view settings take its template.
    QPointer<ZMViewSettings> tryGetViewSettings() override;
};
