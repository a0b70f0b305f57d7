#pragma once

#include "IZGIUndo.h"
#include "ZGIEditor.h"
#include "zmgui_global.h"

#include <ZConnection.h>
#include <ZMeasurementSegment.h>

#include <QtCore/QList>

class ZGItemHandleRect;

// The two end handles of a segment (also of the micrometer scale), each
// turned along the segment and pointing away from the other end. Dragging
// an end moves it to the cursor; with Ctrl held the segment's direction
// keeps to 15-degree steps while its length follows the cursor.
template <class H>
class ZGISegmentEditor : public ZGIEditor<ZMeasurementSegment>, public virtual IZGIUndo
{
public:
    ZGISegmentEditor(QSharedPointer<ZMeasurementSegment> measurement, QGraphicsItemGroup *parent);
    ~ZGISegmentEditor() override;

protected:
    void onHandleMoved(bool firstEnd, const QPointF &pos, Qt::KeyboardModifiers modifiers);
    void placeHandles();

    H *handleP1;
    H *handleP2;
    ZConnection<> p1Connection;
    ZConnection<> p2Connection;
    QList<ZConnection<>> macroConnections;
};

extern template class ZMGUI_EXPORT ZGISegmentEditor<ZGItemHandleRect>;
