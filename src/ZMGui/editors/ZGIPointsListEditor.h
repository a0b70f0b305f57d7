#pragma once

#include "IZGIUndo.h"
#include "ZGIEditor.h"
#include "zmgui_global.h"

#include <ZConnection.h>
#include <ZMeasurementBindablePointList.h>
#include <ZMeasurementPointsList.h>

#include <QtCore/QList>

class ZGItemHandleRect;

// One square handle per point of a points list (polyline, notched
// polyline). A handle between two points is turned by the mean of its two
// segments' angles; the end handles are not turned. Each handle follows its
// point and its neighbours; a change of the number of points builds every
// handle anew. All handles share one undo macro name.
template <class H, int N>
class ZGIPointsListEditor : public ZGIEditor<ZMeasurementPointsList>, public virtual IZGIUndo
{
public:
    ZGIPointsListEditor(QSharedPointer<ZMeasurementPointsList> measurement, QGraphicsItemGroup *parent);
    ~ZGIPointsListEditor() override;

    QList<H *> handles() const { return m_handles; }

protected:
    void rebuildHandles();
    void onHandleMoved(const QSharedPointer<ZMeasurementPointsList> &measurement, int index, const QPointF &pos);

private:
    QSharedPointer<ZMeasurementBindablePointList> m_points;
    QList<H *> m_handles;
    ZConnection<> m_countConnection;
    QList<ZConnection<>> m_moveConnections;
    QList<ZConnection<>> m_pointConnections;
    QList<ZConnection<>> m_macroConnections;
};

extern template class ZMGUI_EXPORT ZGIPointsListEditor<ZGItemHandleRect, 0>;
