#pragma once

#include "ZGISegmentEditor.h"
#include "zmgui_global.h"

class ZGItemHandleCircle;

// The segment editor plus a round handle beside the middle of the segment
// that turns the segment about its middle (in 15-degree steps with Ctrl).
template <class H, class C>
class ZGISegmentWithRotateEditor : public ZGISegmentEditor<H>, public virtual IZGIUndo
{
public:
    ZGISegmentWithRotateEditor(QSharedPointer<ZMeasurementSegment> measurement, QGraphicsItemGroup *parent);
    ~ZGISegmentWithRotateEditor() override;

private:
    void placeRotateHandle();
    void onRotateHandleMoved(const QPointF &pos, Qt::KeyboardModifiers modifiers);

    C *rotateHandle;
    ZConnection<> rotateP1Connection;
    ZConnection<> rotateP2Connection;
    ZConnection<> penConnection;
    ZConnection<> rotateSizeConnection;
    QList<ZConnection<>> rotateMacroConnections;
};

extern template class ZMGUI_EXPORT ZGISegmentWithRotateEditor<ZGItemHandleRect, ZGItemHandleCircle>;
