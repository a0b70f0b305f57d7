#pragma once

#include "IZGIUndo.h"
#include "ZGIEditor.h"
#include "zmgui_global.h"

#include <PropertyType.h>
#include <ZMeasurementEllipse3p.h>

#include <QtCore/QScopedPointer>

class ZGIEllipse3PEditorPrivate;
class ZGItemHandleRect;

// The three handles of an ellipse by three points: the first moves the
// whole ellipse, the other two slide along the lines from the first point
// through them. The editor cancels the turn of the ellipse's item, so the
// handles stand on the points, and follows the measurement's transform
// origin and angle.
class ZMGUI_EXPORT ZGIEllipse3PEditor : public ZGIEditor<ZMeasurementEllipse3p>, public virtual IZGIUndo
{
public:
    ZGIEllipse3PEditor(QSharedPointer<ZMeasurementEllipse3p> measurement, QGraphicsItemGroup *parent);
    ~ZGIEllipse3PEditor() override;

    ZGItemHandleRect *handle1() const;
    ZGItemHandleRect *handle2() const;
    ZGItemHandleRect *handle3() const;

private:
    void onCenterMoved(const QPointF &pos);
    void onAxisPointMoved(PropertyType type, const QPointF &pos);

    ZGIEllipse3PEditorPrivate *d_func();
    const ZGIEllipse3PEditorPrivate *d_func() const;
    QScopedPointer<ZGIEllipse3PEditorPrivate> d_ptr;
};
