#pragma once

#include "ZGIShapeEditor.h"
#include "zmgui_global.h"

class ZGItemHandleCircle;

// The shape editor plus a round handle above the rectangle that turns it
// about its centre, in 15-degree steps while Ctrl is held: the editor of the
// rectangle, ellipse, arc and text tools.
class ZMGUI_EXPORT ZGIShapeEditorWithRotate : public ZGIShapeEditor
{
public:
    ZGIShapeEditorWithRotate(QSharedPointer<ZMeasurementRectBase> measurement, QGraphicsItemGroup *parent);
    ~ZGIShapeEditorWithRotate() override;

    ZGItemHandleCircle *handleRotate() const { return m_rotateHandle; }

private:
    void setPositionsForAllHandles(const QRectF &rect, double angle) override;
    void onHandleRotateChanged(const QPointF &pos, Qt::KeyboardModifiers modifiers);

    ZGItemHandleCircle *m_rotateHandle;
    ZConnection<> m_rotateConnection;
    ZConnection<> m_penConnection;
    ZConnection<> m_rotatePlacementConnection;
    QList<ZConnection<>> m_rotateMacroConnections;
};
