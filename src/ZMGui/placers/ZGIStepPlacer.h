#pragma once

#include "IGItemProxy.h"
#include "ZGIPlaceHandleRect.h"
#include "ZGIPlaceStep.h"
#include "ZGIPlacer.h"
#include "ZGIStepPlacerPrivate.h"
#include "ZGItemHandleUtils.h"
#include "zmgui_global.h"

#include <QtCore/QScopedPointer>

// The engine of the placers that build a measurement one point per step: a
// concrete placer hands over its steps once (setSteps). The press that starts
// the placement begins step 1 at once; each later step begins on the left
// release delivered to the current handle, which holds the mouse and keyboard
// grab; the release that ends the last step completes the placement. Only
// the current handle's move and release are connected, so handles of earlier
// steps can neither move the measurement nor advance the placer.
template <class T>
class ZGIStepPlacer : public ZGIPlacer<T>
{
public:
    explicit ZGIStepPlacer(QSharedPointer<T> measurement);
    ~ZGIStepPlacer() override;

protected:
    void startPlace(const QPointF &point) override;
    void setSteps(QList<ZGIPlaceStep> steps);
    // The handle of step i (from 0), null for a step not begun.
    ZGIPlaceHandleRect *stepHandle(int i) const;

private:
    void advance();
    void finishFlow();

    QScopedPointer<ZGIStepPlacerPrivate> d_step;
    Q_DECLARE_PRIVATE_D(d_step, ZGIStepPlacer)
};

template <class T>
ZGIStepPlacer<T>::ZGIStepPlacer(QSharedPointer<T> measurement)
    : ZGIPlacer<T>(measurement)
    , d_step(new ZGIStepPlacerPrivate)
{
    this->setHandlesChildEvents(false);
}

template <class T>
ZGIStepPlacer<T>::~ZGIStepPlacer()
{
    Q_D(ZGIStepPlacer);
    d->posConnection.reset();
    d->releaseConnection.reset();
}

template <class T>
void ZGIStepPlacer<T>::startPlace(const QPointF &point)
{
    Q_D(ZGIStepPlacer);
    d->startPoint = point;
    advance();
}

template <class T>
void ZGIStepPlacer<T>::setSteps(QList<ZGIPlaceStep> steps)
{
    Q_D(ZGIStepPlacer);
    d->steps = std::move(steps);
}

template <class T>
ZGIPlaceHandleRect *ZGIStepPlacer<T>::stepHandle(int i) const
{
    Q_D(const ZGIStepPlacer);
    return i >= 0 && i < d->handles.size() ? d->handles.at(i) : nullptr;
}

template <class T>
void ZGIStepPlacer<T>::advance()
{
    Q_D(ZGIStepPlacer);
    if (d->currentHandle)
        ZGItemHandleUtils::ungrabInputFromItem(d->currentHandle);
    d->posConnection.reset();
    d->releaseConnection.reset();
    if (d->stepIndex >= d->steps.size()) {
        finishFlow();
        return;
    }
    const ZGIPlaceStep step = d->steps.at(d->stepIndex++);
    if (step.onStart)
        step.onStart(d->startPoint);

    ZGIPlaceHandleRect *handle = this->createPlaceHandle();
    d->currentHandle = handle;
    d->handles.append(handle);

    IGItemProxy *proxy = handle->proxy();
    const auto mapPoint = step.mapPoint;
    const auto placeHandle = step.placeHandle;
    d->posConnection = QObject::connect(
        proxy, &IGItemProxy::posChanged, proxy,
        [handle, mapPoint, placeHandle](QPointF pos, Qt::KeyboardModifiers modifiers) {
            const QPointF mapped = mapPoint ? mapPoint(pos, modifiers) : pos;
            if (placeHandle)
                placeHandle(handle, mapped);
            else
                handle->placeDefault(mapped);
        });
    d->releaseConnection = QObject::connect(proxy, &IGItemProxy::itemReleasedLeft, this, [this] { advance(); });

    handle->placeDefault(step.handleStartPos ? step.handleStartPos() : d->startPoint);

    handle->show();
    handle->setOpacity(1.0);
    this->addToGroup(handle);
    this->watchCancelEvents(handle);
    ZGItemHandleUtils::grabInputToItem(handle);
}

template <class T>
void ZGIStepPlacer<T>::finishFlow()
{
    Q_D(ZGIStepPlacer);
    for (ZGIPlaceHandleRect *handle : std::as_const(d->handles))
        handle->hide();
    d->posConnection.reset();
    d->releaseConnection.reset();
    // Last: a listener may delete the placer.
    Q_EMIT this->placeComplete();
}

class ZMeasurementAngle;
class ZMeasurementAngle4P;
class ZMeasurementCircle2p;
class ZMeasurementCircle2p2;
class ZMeasurementCircle3p;
class ZMeasurementCircle3p2;
class ZMeasurementCircleInside2p;
class ZMeasurementCircleInside3p;
class ZMeasurementEllipse3p;
class ZMeasurementParallel;
class ZMeasurementRectBase;
class ZMeasurementSegment;
class ZMeasurementSegment3p;

extern template class ZMGUI_EXPORT ZGIStepPlacer<ZMeasurementAngle>;
extern template class ZMGUI_EXPORT ZGIStepPlacer<ZMeasurementAngle4P>;
extern template class ZMGUI_EXPORT ZGIStepPlacer<ZMeasurementCircle2p>;
extern template class ZMGUI_EXPORT ZGIStepPlacer<ZMeasurementCircle2p2>;
extern template class ZMGUI_EXPORT ZGIStepPlacer<ZMeasurementCircle3p>;
extern template class ZMGUI_EXPORT ZGIStepPlacer<ZMeasurementCircle3p2>;
extern template class ZMGUI_EXPORT ZGIStepPlacer<ZMeasurementCircleInside2p>;
extern template class ZMGUI_EXPORT ZGIStepPlacer<ZMeasurementCircleInside3p>;
extern template class ZMGUI_EXPORT ZGIStepPlacer<ZMeasurementEllipse3p>;
extern template class ZMGUI_EXPORT ZGIStepPlacer<ZMeasurementParallel>;
extern template class ZMGUI_EXPORT ZGIStepPlacer<ZMeasurementRectBase>;
extern template class ZMGUI_EXPORT ZGIStepPlacer<ZMeasurementSegment>;
extern template class ZMGUI_EXPORT ZGIStepPlacer<ZMeasurementSegment3p>;
