#pragma once

#include "IZGIUndo.h"
#include "ZGIEditor.h"
#include "zmgui_global.h"

#include <ZMeasurementSegment3p.h>

#include <QtCore/QScopedPointer>

class ZGISegment3pEditorPrivate;
class ZGItemHandleRect;

// The handles of a three-point segment: its two ends (15-degree steps with
// Ctrl) and the offset point, all turned along the segment. An end drag
// replaces the whole core, carrying the offset point along where its foot
// would leave the segment; the offset handle is accepted only where its
// perpendicular foot falls on the segment, on the measured side.
class ZMGUI_EXPORT ZGISegment3pEditor : public ZGIEditor<ZMeasurementSegment3p>, public virtual IZGIUndo
{
public:
    ZGISegment3pEditor(QSharedPointer<ZMeasurementSegment3p> measurement, QGraphicsItemGroup *parent);
    ~ZGISegment3pEditor() override;

    ZGItemHandleRect *handle1() const;
    ZGItemHandleRect *handle2() const;
    ZGItemHandleRect *handle3() const;

private:
    void onEndMoved(bool firstEnd, const QPointF &pos, Qt::KeyboardModifiers modifiers);
    void onOffsetMoved(const QPointF &pos);
    void position(ZGItemHandleRect *handle, int index);

    ZGISegment3pEditorPrivate *d_func();
    const ZGISegment3pEditorPrivate *d_func() const;
    QScopedPointer<ZGISegment3pEditorPrivate> d_ptr;
};
