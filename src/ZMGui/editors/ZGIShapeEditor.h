#pragma once

#include "IZGIUndo.h"
#include "ZGIEditor.h"
#include "zmgui_global.h"

#include <ZConnection.h>
#include <ZMGeometryUtils.h>
#include <ZMeasurementRectBase.h>

#include <QtCore/QList>

class ZGItemHandleRect;

// Eight square resize handles on the corners and side middles of a turned
// rectangle (rectangle, ellipse, arc, text), turned with it. Dragging one
// resizes the rectangle by the model's rule for that handle; Shift gives the
// inscribed square, Ctrl the described one.
class ZMGUI_EXPORT ZGIShapeEditor : public ZGIEditor<ZMeasurementRectBase>, public virtual IZGIUndo
{
public:
    ZGIShapeEditor(QSharedPointer<ZMeasurementRectBase> measurement, QGraphicsItemGroup *parent);
    ~ZGIShapeEditor() override;

    ZGItemHandleRect *handleTopLeft() const { return m_topLeft; }
    ZGItemHandleRect *handleBottomLeft() const { return m_bottomLeft; }
    ZGItemHandleRect *handleTopRight() const { return m_topRight; }
    ZGItemHandleRect *handleBottomRight() const { return m_bottomRight; }
    ZGItemHandleRect *handleTopCenter() const { return m_topCenter; }
    ZGItemHandleRect *handleLeftCenter() const { return m_leftCenter; }
    ZGItemHandleRect *handleRightCenter() const { return m_rightCenter; }
    ZGItemHandleRect *handleBottomCenter() const { return m_bottomCenter; }

    // Re-places all handles from the measurement.
    void OnGeometryChanged();

protected:
    // For editors that add to these handles and show a status tip of their
    // own instead (null for none).
    ZGIShapeEditor(QSharedPointer<ZMeasurementRectBase> measurement, QGraphicsItemGroup *parent,
                   const char *statusTip);

    virtual void setPositionsForAllHandles(const QRectF &rect, double angle);
    void setPositionsForCornerHandles(const QRectF &rect, double angle);

private:
    struct Handle
    {
        ZGItemHandleRect *handle;
        ZMGeometryUtils::HandleId id;
        const char *macro;
    };
    QList<Handle> handlesInPlacementOrder() const;
    void applyVertexEdit(ZMGeometryUtils::HandleId id, const QPointF &pos, Qt::KeyboardModifiers modifiers);

    ZGItemHandleRect *m_topLeft;
    ZGItemHandleRect *m_bottomLeft;
    ZGItemHandleRect *m_topRight;
    ZGItemHandleRect *m_bottomRight;
    ZGItemHandleRect *m_topCenter;
    ZGItemHandleRect *m_leftCenter;
    ZGItemHandleRect *m_rightCenter;
    ZGItemHandleRect *m_bottomCenter;
    QList<ZConnection<>> m_handleConnections;
    ZConnection<> m_originConnection;
    ZConnection<> m_geometryConnection;
    QList<ZConnection<>> m_macroConnections;
};
