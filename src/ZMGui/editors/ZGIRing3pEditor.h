#pragma once

#include "IZGIUndo.h"
#include "ZGIEditor.h"
#include "zmgui_global.h"

#include <ZMeasurementCircleInside3p.h>

#include <QtCore/QScopedPointer>

class ZGIRing3pEditorPrivate;
class ZGItemHandleRect;

// The four handles of a ring by three points of its first circle and a point
// of its second; each goes where the cursor is. The editor takes its
// transform origin from the first circle.
class ZMGUI_EXPORT ZGIRing3pEditor : public ZGIEditor<ZMeasurementCircleInside3p>, public virtual IZGIUndo
{
public:
    ZGIRing3pEditor(QSharedPointer<ZMeasurementCircleInside3p> measurement, QGraphicsItemGroup *parent);
    ~ZGIRing3pEditor() override;

    ZGItemHandleRect *handle1() const;
    ZGItemHandleRect *handle2() const;
    ZGItemHandleRect *handle3() const;
    ZGItemHandleRect *handle4() const;

private:
    // The transform origin of the ring's current first circle, then the
    // handles anew.
    void followFirstCircle();

    ZGIRing3pEditorPrivate *d_func();
    const ZGIRing3pEditorPrivate *d_func() const;
    QScopedPointer<ZGIRing3pEditorPrivate> d_ptr;
};
