#pragma once

#include "IZGIUndo.h"
#include "ZGIEditor.h"
#include "zmgui_global.h"

#include <ZMeasurementCircle2p.h>

#include <QtCore/QScopedPointer>

class ZGICircle2PEditorPrivate;
class ZGItemHandleRect;

// The two handles of a circle by two points, one on each end of its
// diameter; each goes where the cursor is. The editor cancels the turn of
// the circle's item, so the handles stand on the points, and follows the
// measurement's transform origin and angle.
class ZMGUI_EXPORT ZGICircle2PEditor : public ZGIEditor<ZMeasurementCircle2p>, public virtual IZGIUndo
{
public:
    ZGICircle2PEditor(QSharedPointer<ZMeasurementCircle2p> measurement, QGraphicsItemGroup *parent);
    ~ZGICircle2PEditor() override;

    ZGItemHandleRect *handle1() const;
    ZGItemHandleRect *handle2() const;

private:
    ZGICircle2PEditorPrivate *d_func();
    const ZGICircle2PEditorPrivate *d_func() const;
    QScopedPointer<ZGICircle2PEditorPrivate> d_ptr;
};
