#pragma once

#include "IZGIUndo.h"
#include "ZGIEditor.h"
#include "zmgui_global.h"

#include <ZMeasurementCircle2p2.h>

#include <QtCore/QScopedPointer>

class ZGICircle2P2EditorPrivate;
class ZGItemHandleRect;

// The four handles of two circles by two points each; each goes where the
// cursor is.
class ZMGUI_EXPORT ZGICircle2P2Editor : public ZGIEditor<ZMeasurementCircle2p2>, public virtual IZGIUndo
{
public:
    ZGICircle2P2Editor(QSharedPointer<ZMeasurementCircle2p2> measurement, QGraphicsItemGroup *parent);
    ~ZGICircle2P2Editor() override;

    ZGItemHandleRect *handle1() const;
    ZGItemHandleRect *handle2() const;
    ZGItemHandleRect *handle3() const;
    ZGItemHandleRect *handle4() const;

private:
    ZGICircle2P2EditorPrivate *d_func();
    const ZGICircle2P2EditorPrivate *d_func() const;
    QScopedPointer<ZGICircle2P2EditorPrivate> d_ptr;
};
