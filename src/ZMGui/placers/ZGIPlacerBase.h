#pragma once

#include "zmgui_global.h"

#include <QtCore/QScopedPointer>
#include <QtCore/QSharedPointer>
#include <QtGui/QCursor>
#include <QtStateMachine/QStateMachine>
#include <QtWidgets/QGraphicsItemGroup>

class ZGIPlaceHandleRect;
class ZGIPlacerBasePrivate;
class ZMeasurement;

// The short-lived scene object through which the user places a new
// measurement with the mouse. It is a state machine (for placers that tell
// their interaction as states) and the item group that holds the place
// handles. The host adds it to its scene and routes the first left press to
// it; from then on the handles hold the grab and the placer reports
// placeComplete, then placeFinished from the event loop, or placeCancelled.
//
// A placer may be deleted by whoever listens to its signals: after emitting
// one it touches nothing of itself. Only the first left press starts a
// placement; later presses that reach the placer item (its group keeps the
// area of every handle it ever held) do nothing. The host should hold it
// through a QPointer and delete it with deleteLater(), since a scene that is
// destroyed deletes the placer as one of its items.
class ZMGUI_EXPORT ZGIPlacerBase : public QStateMachine, public QGraphicsItemGroup
{
    Q_OBJECT

public:
    explicit ZGIPlacerBase(QSharedPointer<ZMeasurement> measurement);
    ~ZGIPlacerBase() override;

    virtual QCursor placeHandleCursor();

public Q_SLOTS:
    virtual void cancel();
    virtual void finish();

protected:
    virtual void startPlace(const QPointF &point) = 0;
    virtual void cancelPlace();

Q_SIGNALS:
    void placeFinished();
    void placeComplete();
    void placeCancelled();

protected:
    // Filters the cancel gestures of item from now on (also after the placer
    // is added to a scene or moved to another one).
    void watchCancelEvents(QGraphicsItem *item);
    // A new place handle, child of the placer, with the place cursor.
    ZGIPlaceHandleRect *createPlaceHandle();

    bool sceneEventFilter(QGraphicsItem *watched, QEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    Q_DISABLE_COPY(ZGIPlacerBase)
    QScopedPointer<ZGIPlacerBasePrivate> d_placer;
    Q_DECLARE_PRIVATE_D(d_placer, ZGIPlacerBase)
};
