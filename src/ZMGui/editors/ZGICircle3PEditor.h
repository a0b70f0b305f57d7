#pragma once

#include "IZGIUndo.h"
#include "ZGIEditor.h"
#include "zmgui_global.h"

#include <ZMeasurementCircle3p.h>

#include <QtCore/QScopedPointer>

class ZGICircle3PEditorPrivate;
class ZGItemHandleRect;

// The three handles of a circle through three points; each goes where the
// cursor is. The editor cancels the turn of the circle's item, so the
// handles stand on the points, and follows the measurement's transform
// origin and angle.
class ZMGUI_EXPORT ZGICircle3PEditor : public ZGIEditor<ZMeasurementCircle3p>, public virtual IZGIUndo
{
public:
    ZGICircle3PEditor(QSharedPointer<ZMeasurementCircle3p> measurement, QGraphicsItemGroup *parent);
    ~ZGICircle3PEditor() override;

    ZGItemHandleRect *handle1() const;
    ZGItemHandleRect *handle2() const;
    ZGItemHandleRect *handle3() const;

private:
    ZGICircle3PEditorPrivate *d_func();
    const ZGICircle3PEditorPrivate *d_func() const;
    QScopedPointer<ZGICircle3PEditorPrivate> d_ptr;
};
