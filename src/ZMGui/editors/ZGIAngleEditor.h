#pragma once

#include "IZGIUndo.h"
#include "ZGIEditor.h"
#include "zmgui_global.h"

#include <ZMeasurementAngle.h>

#include <QtCore/QList>

class ZGItemHandleRect;

// The three handles of an angle: the two arm ends, each turned along its
// arm, and the vertex, turned between the arms. With Ctrl held an arm end
// keeps the opening between the arms to 15-degree steps while the other arm
// stays; the vertex always moves freely.
template <class H>
class ZGIAngleEditor : public ZGIEditor<ZMeasurementAngle>, public virtual IZGIUndo
{
public:
    ZGIAngleEditor(QSharedPointer<ZMeasurementAngle> measurement, QGraphicsItemGroup *parent);
    ~ZGIAngleEditor() override;

private:
    void placeHandles();
    void onArmMoved(bool armA, const QPointF &pos, Qt::KeyboardModifiers modifiers);
    void onCenterMoved(const QPointF &pos);

    H *pointAHandle;
    H *pointBHandle;
    H *centerHandle;
    QList<ZConnection<>> connections;
};

extern template class ZMGUI_EXPORT ZGIAngleEditor<ZGItemHandleRect>;
