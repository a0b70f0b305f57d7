/*
 * Gives callers access to the handles of a two-circle measurement editor, while the editor's
 * working state stays behind a pointer to a class that is only named here.
 */
#pragma once

#include "IZGIUndo.h"
#include "ZGIEditor.h"
#include "zmgui_global.h"

#include <ZMeasurementCircle3p2.h>

#include <QtCore/QScopedPointer>

class ZGICircle3P2EditorPrivate;
class ZGItemHandleRect;

// The six handles of two circles through three points each; each goes
// where the cursor is.
class ZMGUI_EXPORT ZGICircle3P2Editor : public ZGIEditor<ZMeasurementCircle3p2>, public virtual IZGIUndo
{
public:
    ZGICircle3P2Editor(QSharedPointer<ZMeasurementCircle3p2> measurement, QGraphicsItemGroup *parent);
    ~ZGICircle3P2Editor() override;

    ZGItemHandleRect *handle1() const;
    ZGItemHandleRect *handle2() const;
    ZGItemHandleRect *handle3() const;
    ZGItemHandleRect *handle4() const;
    ZGItemHandleRect *handle5() const;
    ZGItemHandleRect *handle6() const;

private:
    ZGICircle3P2EditorPrivate *d_func();
    const ZGICircle3P2EditorPrivate *d_func() const;
    // QScopedPointer deletes a type that is incomplete in this header, so the destructor has to be
    // defined where the private class is complete.
    QScopedPointer<ZGICircle3P2EditorPrivate> d_ptr;
};
