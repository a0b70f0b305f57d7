#pragma once

#include "IZGIUndo.h"
#include "ZGIEditor.h"
#include "zmgui_global.h"

#include <PropertyType.h>
#include <ZMeasurementParallel.h>

#include <QtCore/QScopedPointer>

class ZGIParallelEditorPrivate;
class ZGItemHandleRect;

// The five handles of two parallel lines: one on each end point, sliding
// along its own line (with Ctrl held the whole line moves sideways through
// the cursor instead), and one on the jumper between the lines, which sets
// where the jumper stands along the first line. The construction graphics
// show while the editor exists.
class ZMGUI_EXPORT ZGIParallelEditor : public ZGIEditor<ZMeasurementParallel>, public virtual IZGIUndo
{
public:
    ZGIParallelEditor(const QSharedPointer<ZMeasurementParallel> &measurement, QGraphicsItemGroup *parent);
    ~ZGIParallelEditor() override;

    ZGItemHandleRect *handle1() const;
    ZGItemHandleRect *handle2() const;
    ZGItemHandleRect *handle3() const;
    ZGItemHandleRect *handle4() const;
    // The jumper handle.
    ZGItemHandleRect *handle5() const;

private:
    void position(ZGItemHandleRect *handle, int index);
    void onEndMoved(int line, PropertyType type, const QPointF &pos, Qt::KeyboardModifiers modifiers);
    void onJumperMoved(const QPointF &pos);

    ZGIParallelEditorPrivate *d_func();
    const ZGIParallelEditorPrivate *d_func() const;
    QScopedPointer<ZGIParallelEditorPrivate> d_ptr;
};
