#include "ZGIShapePlacer.h"

#include "ZGIPlacerSupport_p.h"

#include <ZMGeometryUtils.h>
#include <ZMeasurementRectBase.h>

using ZGIPlacerSupport::normalizedDegrees;

ZGIShapePlacer::ZGIShapePlacer(QSharedPointer<ZMeasurementRectBase> placed)
    : ZGIStepPlacer<ZMeasurementRectBase>(std::move(placed))
{
    auto collapseTo = [this](const QPointF &x) {
        const QSharedPointer<ZMeasurementRectBase> m = this->measurement();
        QRectF r = m->rect();
        r.setTopLeft(x);
        r.setBottomRight(x);
        m->setRect(r);
        m->setTransformOriginPoint(r.center());
    };
    // Handles turn with the measurement's rectangle.
    auto orient = [this](ZGIPlaceHandleRect *handle, const QPointF &p) {
        handle->placeDefault(p);
        handle->setRotation(normalizedDegrees(-this->measurement()->angle()));
    };

    ZGIPlaceStep first;
    first.onStart = collapseTo;
    first.mapPoint = [collapseTo](const QPointF &p, Qt::KeyboardModifiers) {
        collapseTo(p);
        return p;
    };
    first.placeHandle = [this, orient](ZGIPlaceHandleRect *handle, const QPointF &) {
        orient(handle, measurement()->rect().topLeft());
    };

    ZGIPlaceStep second;
    second.mapPoint = [this](const QPointF &p, Qt::KeyboardModifiers modifiers) {
        const QSharedPointer<ZMeasurementRectBase> m = measurement();
        QRectF r = m->rect();
        r.setBottomRight(p);
        if (modifiers.testFlag(Qt::ShiftModifier))
            r = ZMGeometryUtils::correctToSquareInner(ZMGeometryUtils::BottomRight, r);
        else if (modifiers.testFlag(Qt::ControlModifier))
            r = ZMGeometryUtils::correctToSquareOuter(ZMGeometryUtils::BottomRight, r);
        m->setRect(r);
        m->setTransformOriginPoint(r.center());
        return ZMGeometryUtils::getPointByVertex(r, ZMGeometryUtils::BottomRight);
    };
    second.handleStartPos = [this] { return measurement()->rect().bottomRight(); };
    second.placeHandle = [this, orient](ZGIPlaceHandleRect *handle, const QPointF &p) {
        orient(handle, p);
        if (ZGIPlaceHandleRect *firstHandle = stepHandle(0))
            orient(firstHandle, ZMGeometryUtils::getPointByVertex(measurement()->rect(), ZMGeometryUtils::TopLeft));
    };

    setSteps({first, second});
    ZGIPlacerSupport::showStatusTip(
        QObject::tr("Press \"Shift\" to create inscribed shape or press \"Ctrl\" to create described shape."));
}

ZGIShapePlacer::~ZGIShapePlacer() = default;
