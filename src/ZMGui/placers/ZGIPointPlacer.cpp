/*
 * Places a single point with one handle that exists from construction on and needs no states.
 * startPlace shows the measurement and hands the mouse and keyboard to the handle; its moves then
 * write the point, and its release ends the placement through finish().
 */
#include "ZGIPointPlacer.h"

#include "IGItemProxy.h"
#include "ZGIPlaceHandleRect.h"
#include "ZGItemHandleUtils.h"

#include <ZConnection.h>
#include <ZMeasurementPoint.h>

class ZGIPointPlacerPrivate
{
public:
    ZGIPlaceHandleRect *handle = nullptr;
    ZConnection<> posConnection;
};

ZGIPointPlacer::ZGIPointPlacer(QSharedPointer<ZMeasurementPoint> placed)
    : ZGIPlacer<ZMeasurementPoint>(std::move(placed))
    , d_point(new ZGIPointPlacerPrivate)
{
    Q_D(ZGIPointPlacer);
    ZGIPlaceHandleRect *handle = createPlaceHandle();
    d->handle = handle;
    // Until the placement starts the handle is only shown: a press on it
    // would move and finish a measurement that is still hidden.
    handle->setAcceptedMouseButtons(Qt::NoButton);

    // Connected before the placement starts, so every later move of the handle reaches the
    // measurement.
    connect(handle->proxy(), &IGItemProxy::posChanged, this,
            [this](QPointF pos, Qt::KeyboardModifiers) { measurement()->setPoint(pos); });
    connect(handle->proxy(), &IGItemProxy::itemReleasedLeft, this, [this, handle] {
        // Both grabs are given up before finish(), after which nothing of the placer may be
        // touched.
        ZGItemHandleUtils::ungrabInputFromItem(handle);
        handle->hide();
        // Last: the host may delete the placer in its slot.
        finish();
    });
    watchCancelEvents(handle);
    measurement()->setVisible(false);
    addToGroup(handle);
    setHandlesChildEvents(false);
}

ZGIPointPlacer::~ZGIPointPlacer() = default;

void ZGIPointPlacer::startPlace(const QPointF &point)
{
    Q_D(ZGIPointPlacer);
    ZGIPlaceHandleRect *handle = d->handle;
    // Undoes the block set in the constructor, so the handle can take the release that ends the
    // placement.
    handle->setAcceptedMouseButtons(Qt::AllButtons);
    handle->show();
    handle->grabMouse();
    handle->grabKeyboard();
    handle->setPos(point);
    d->posConnection = connect(handle->proxy(), &IGItemProxy::posChanged, handle->proxy(),
                               [handle](QPointF pos, Qt::KeyboardModifiers) { handle->placeDefault(pos); });
    measurement()->setVisible(true);
    // Written directly as well, because setPos reports no change when the handle already stands at
    // point.
    measurement()->setPoint(point);
}
