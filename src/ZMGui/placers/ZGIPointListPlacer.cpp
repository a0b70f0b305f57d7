#include "ZGIPointListPlacer.h"

#include "IGItemProxy.h"
#include "ZGIHandlePlacement.h"
#include "ZGIPlaceHandleRect.h"
#include "ZGIPlacerSupport_p.h"
#include "ZGItemHandleUtils.h"

#include <ZMeasurementBindablePointList.h>
#include <ZMeasurementLWPoint.h>
#include <ZMeasurementPointsList.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtStateMachine/QFinalState>
#include <QtStateMachine/QState>

class ZGIPointListPlacerPrivate
{
public:
    QPointF startPoint;
    // In placing order, the handle being placed last; onPointMoved finds the neighbours by
    // counting back from the end.
    QList<ZGIPlaceHandleRect *> handles;
    QSharedPointer<ZMeasurementBindablePointList> bindablePoints;
    QState *waiting = nullptr;
    QState *firstPoint = nullptr;
    QState *nextPoint = nullptr;
    QFinalState *final = nullptr;
};

ZGIPointListPlacer::ZGIPointListPlacer(QSharedPointer<ZMeasurementPointsList> placed)
    : ZGIPlacer<ZMeasurementPointsList>(std::move(placed))
    , d_list(new ZGIPointListPlacerPrivate)
{
    Q_D(ZGIPointListPlacer);
    // Built on the same measurement from which complete() later removes the extra point.
    d->bindablePoints = QSharedPointer<ZMeasurementBindablePointList>::create(measurement());

    d->waiting = new QState(this);
    d->firstPoint = new QState(this);
    d->nextPoint = new QState(this);
    d->final = new QFinalState(this);
    d->waiting->addTransition(this, &ZGIPointListPlacer::placeFirst, d->firstPoint);
    d->firstPoint->addTransition(this, &ZGIPointListPlacer::placeNext, d->nextPoint);
    // A transition from a state to itself leaves and enters it again, so every click releases the
    // old handle and then creates the next one.
    d->nextPoint->addTransition(this, &ZGIPointListPlacer::placeNext, d->nextPoint);
    // Completion leaves nextPoint too, so onPlaceNextEnd also frees the last handle.
    d->nextPoint->addTransition(this, &ZGIPlacerBase::placeComplete, d->final);

    connect(d->firstPoint, &QState::entered, this, &ZGIPointListPlacer::onPlaceFirst);
    // The first handle lets the grab go when its point is placed; otherwise
    // it would get it back whenever a later handle lets go, and keep it after
    // the placement.
    connect(d->firstPoint, &QState::exited, this, [this] {
        Q_D(ZGIPointListPlacer);
        if (!d->handles.isEmpty())
            releaseInput(d->handles.first());
    });
    connect(d->nextPoint, &QState::entered, this, &ZGIPointListPlacer::onPlaceNextBegin);
    connect(d->nextPoint, &QState::exited, this, &ZGIPointListPlacer::onPlaceNextEnd);
    // Here cancelPlace is a signal that overrides the base's virtual method, so a call to it emits
    // and arrives in onPlaceCancel.
    connect(this, &ZGIPointListPlacer::cancelPlace, this, &ZGIPointListPlacer::onPlaceCancel);
    connect(this, &ZGIPointListPlacer::handleAdded, this, &ZGIPointListPlacer::onHandleAdded);

    setInitialState(d->waiting);
    // Lets the handles receive their own mouse events instead of the group taking them.
    setHandlesChildEvents(false);
}

ZGIPointListPlacer::~ZGIPointListPlacer() = default;

// A subclass for open lines can return false; the end handles then turn only along their own leg.
bool ZGIPointListPlacer::isClosed() const
{
    return true;
}

void ZGIPointListPlacer::startPlace(const QPointF &point)
{
    Q_D(ZGIPointListPlacer);
    d->startPoint = point;
    // The machine enters its initial state from the event loop, but the first
    // handle must hold the grab before the rest of this click arrives: its
    // release, or a whole double click, can come in the same pass of the loop
    // and would otherwise reach no handle, losing the first point. So the
    // machine's start is taken now.
    if (!isRunning())
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    if (isRunning())
        Q_EMIT placeFirst();
    else
        QTimer::singleShot(0, this, [this] { Q_EMIT placeFirst(); });
}

void ZGIPointListPlacer::onPlaceFirst()
{
    Q_D(ZGIPointListPlacer);
    ZGIPlaceHandleRect *handle = createPlaceHandle();
    handle->setParentItem(this);
    handle->placeDefault(d->startPoint);
    d->handles.append(handle);
    ZGItemHandleUtils::grabInputToItem(handle);
    Q_EMIT handleAdded(handle);
    // The first point ends with the release of the press that started it, whereas later ones end
    // with a click of their own.
    connect(handle->proxy(), &IGItemProxy::itemReleasedLeft, this, [this] { Q_EMIT placeNext(); },
            Qt::DirectConnection);
    watchCancelEvents(handle);
}

void ZGIPointListPlacer::onPlaceNextBegin()
{
    Q_D(ZGIPointListPlacer);
    ZGIPlaceHandleRect *handle = createPlaceHandle();
    handle->setParentItem(this);
    // Just beside the last point, so that the new point never coincides with it.
    handle->setPos(d->handles.last()->pos() + QPointF(1e-5, 1e-5));
    ZGItemHandleUtils::grabInputToItem(handle);
    Q_EMIT handleAdded(handle);
    // Must follow the setPos above, which needs last() to be the previous handle, and precede any
    // move, since onPointMoved expects the new handle at the end.
    d->handles.append(handle);
    connect(handle->proxy(), &IGItemProxy::itemClickedLeft, this, [this] { Q_EMIT placeNext(); },
            Qt::DirectConnection);
    watchCancelEvents(handle);
    connect(handle->proxy(), &IGItemProxy::itemDoubleClicked, this, [this] { complete(); },
            Qt::DirectConnection);
}

void ZGIPointListPlacer::onPlaceNextEnd()
{
    Q_D(ZGIPointListPlacer);
    if (!d->handles.isEmpty())
        releaseInput(d->handles.last());
}

void ZGIPointListPlacer::releaseInput(ZGIPlaceHandleRect *handle)
{
    // The focus goes too: a completed placement keeps its handles shown, and
    // a key reaching the focused one would still cancel it.
    ZGItemHandleUtils::ungrabInputFromItem(handle);
    handle->clearFocus();
}

void ZGIPointListPlacer::onHandleAdded(ZGIPlaceHandleRect *handle)
{
    Q_D(ZGIPointListPlacer);
    // The lambda holds a share of the point, so the raw pointer passed on stays valid as long as
    // the connection exists.
    auto point = QSharedPointer<ZMeasurementLWPoint>::create(handle->pos());
    connect(handle->proxy(), &IGItemProxy::posChanged, this,
            [this, handle, point](QPointF pos, Qt::KeyboardModifiers modifiers) {
                onPointMoved(handle, point.data(), pos, modifiers);
            },
            Qt::DirectConnection);
    d->bindablePoints->append(point);
}

void ZGIPointListPlacer::onPointMoved(ZGIPlaceHandleRect *handle, ZMeasurementLWPoint *point, const QPointF &pos,
                                      Qt::KeyboardModifiers modifiers)
{
    Q_D(ZGIPointListPlacer);
    const int n = int(d->handles.size());
    // For the third point n is 3: prev is handle 1 and the one before it, n - 3, is handle 0. The
    // first point has no neighbour, so it is neither snapped nor rotated.
    ZGIPlaceHandleRect *prev = n >= 2 ? d->handles.at(n - 2) : nullptr;
    const QPointF q = prev ? ZGIPlacerSupport::snapWithCtrl(prev->pos(), pos, modifiers) : pos;
    point->setPoint(q);
    if (!prev) {
        handle->placeDefault(pos);
        return;
    }
    // The previous handle turns towards the pointer itself, before the snap.
    if (n == 2)
        ZM::placeRectHandle(prev, pos, prev->pos());
    else
        ZM::placeRectHandleAtVertex(prev, d->handles.at(n - 3)->pos(), prev->pos(), pos);

    // From three points on there is a closing leg: the first handle lies between the newest point
    // and handle 1, the newest between prev and the first.
    if (isClosed() && n >= 3) {
        ZGIPlaceHandleRect *first = d->handles.at(0);
        ZM::placeRectHandleAtVertex(first, q, first->pos(), d->handles.at(1)->pos());
        ZM::placeRectHandleAtVertex(handle, prev->pos(), q, first->pos());
    } else {
        ZM::placeRectHandle(handle, prev->pos(), q);
    }
}

void ZGIPointListPlacer::complete()
{
    // Done before the signal, so that listeners to placeComplete already see the final points.
    const QPolygonF points = measurement()->points();
    if (!points.isEmpty())
        measurement()->removePoint(points.last());
    Q_EMIT placeComplete();
}

void ZGIPointListPlacer::onPlaceCancel()
{
    cancel();
}
