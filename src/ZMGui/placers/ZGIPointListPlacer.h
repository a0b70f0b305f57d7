#pragma once

#include "ZGIPlacer.h"
#include "zmgui_global.h"

#include <QtCore/QScopedPointer>

class ZGIPlaceHandleRect;
class ZGIPointListPlacerPrivate;
class ZMeasurementLWPoint;
class ZMeasurementPointsList;

// Places a polyline or polygon: the first point where the user presses and
// releases, one more point for each left click, the end on a double click,
// whose extra point is removed again. The interaction runs as states of the
// placer's state machine: waiting, first point, next point (re-entered for
// every point) and final. Each handle is bound to its point of the
// measurement; Ctrl snaps each new leg to 15-degree steps.
//
// Only the handle of the point being placed holds the grab: the first handle
// lets it go when its state ends, so that nothing moves a point after the
// placement and no cancel gesture follows its completion.
class ZMGUI_EXPORT ZGIPointListPlacer : public ZGIPlacer<ZMeasurementPointsList>
{
    Q_OBJECT

public:
    explicit ZGIPointListPlacer(QSharedPointer<ZMeasurementPointsList> measurement);
    ~ZGIPointListPlacer() override;

    // Whether the first and the newest handle also turn across the closing leg.
    virtual bool isClosed() const;

Q_SIGNALS:
    void handleAdded(ZGIPlaceHandleRect *handle);
    void placeFirst();
    void placeNext();
    // Emitting it cancels the placement.
    void cancelPlace() override;
    void placeFinish();

protected:
    void startPlace(const QPointF &point) override;

private Q_SLOTS:
    void onHandleAdded(ZGIPlaceHandleRect *handle);
    void onPlaceFirst();
    void onPlaceNextBegin();
    void onPlaceNextEnd();
    void onPlaceCancel();

private:
    void onPointMoved(ZGIPlaceHandleRect *handle, ZMeasurementLWPoint *point, const QPointF &pos,
                      Qt::KeyboardModifiers modifiers);
    void complete();
    void releaseInput(ZGIPlaceHandleRect *handle);

    QScopedPointer<ZGIPointListPlacerPrivate> d_list;
    Q_DECLARE_PRIVATE_D(d_list, ZGIPointListPlacer)
};
