#pragma once

#include "IZGIUndo.h"
#include "ZGIEditor.h"
#include "zmgui_global.h"

#include <ZMeasurementAngle4P.h>

#include <QtCore/QScopedPointer>

class ZGIAngle4PEditorPrivate;
class ZGItemHandleRect;

// The four handles of an angle between two lines, each on its point and
// turned along its line; a handle goes where the cursor is.
class ZMGUI_EXPORT ZGIAngle4PEditor : public ZGIEditor<ZMeasurementAngle4P>, public virtual IZGIUndo
{
public:
    ZGIAngle4PEditor(QSharedPointer<ZMeasurementAngle4P> measurement, QGraphicsItemGroup *parent);
    ~ZGIAngle4PEditor() override;

    ZGItemHandleRect *handleA() const;
    ZGItemHandleRect *handleB() const;
    ZGItemHandleRect *handleC() const;
    ZGItemHandleRect *handleD() const;

private:
    void position(ZGItemHandleRect *handle, int index);

    ZGIAngle4PEditorPrivate *d_func();
    const ZGIAngle4PEditorPrivate *d_func() const;
    QScopedPointer<ZGIAngle4PEditorPrivate> d_ptr;
};
