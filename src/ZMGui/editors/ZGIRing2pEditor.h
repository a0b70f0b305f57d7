#pragma once

#include "IZGIUndo.h"
#include "ZGIEditor.h"
#include "zmgui_global.h"

#include <ZMeasurementCircleInside2p.h>

#include <QtCore/QScopedPointer>

class ZGIRing2pEditorPrivate;
class ZGItemHandleRect;

// The three handles of a ring by a diameter of its first circle and a point
// of its second; each goes where the cursor is. The editor takes its
// transform origin from the first circle and follows that circle's changes.
class ZMGUI_EXPORT ZGIRing2pEditor : public ZGIEditor<ZMeasurementCircleInside2p>, public virtual IZGIUndo
{
public:
    ZGIRing2pEditor(QSharedPointer<ZMeasurementCircleInside2p> measurement, QGraphicsItemGroup *parent);
    ~ZGIRing2pEditor() override;

    ZGItemHandleRect *handle1() const;
    ZGItemHandleRect *handle2() const;
    ZGItemHandleRect *handle3() const;

private:
    // The transform origin of the ring's current first circle, then the
    // handles anew.
    void followFirstCircle();

    ZGIRing2pEditorPrivate *d_func();
    const ZGIRing2pEditorPrivate *d_func() const;
    QScopedPointer<ZGIRing2pEditorPrivate> d_ptr;
};
