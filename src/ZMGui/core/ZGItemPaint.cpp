#include "ZGItemPaint.h"

#include <QtGui/QTransform>
#include <QtWidgets/QGraphicsItem>
#include <QtWidgets/QWidget>

#include <optional>

namespace {

const char handlesHiddenProperty[] = "ZM_measurementHandlesHidden";

bool heavyOpInProgress = false;

// The inverse of the transform the measurement of the item is drawn under:
// items that ignore transformations are passed over towards their carrier,
// then each item's own transform and position are composed up to the root.
// Only transform() and pos() count, not rotation, scale or origin.
std::optional<QTransform> measurementInverseTransform(const QGraphicsItem *item)
{
    while (item && item->flags().testFlag(QGraphicsItem::ItemIgnoresTransformations))
        item = item->parentItem();
    if (!item)
        return std::nullopt;
    QTransform t;
    for (; item; item = item->parentItem())
        t = t * (item->transform() * QTransform::fromTranslate(item->pos().x(), item->pos().y()));
    bool invertible = false;
    const QTransform inverse = t.inverted(&invertible);
    if (!invertible)
        return std::nullopt;
    return inverse;
}

} // namespace

namespace ZM {

QPointF sceneToMeasurement(const QGraphicsItem *item, const QPointF &scenePoint)
{
    const std::optional<QTransform> inverse = measurementInverseTransform(item);
    return inverse ? inverse->map(scenePoint) : scenePoint;
}

QPointF sceneDeltaToMeasurement(const QGraphicsItem *item, const QPointF &sceneDelta)
{
    const std::optional<QTransform> inverse = measurementInverseTransform(item);
    if (!inverse)
        return sceneDelta;
    return inverse->map(sceneDelta) - inverse->map(QPointF(0, 0));
}

void setHeavyOpInProgress(bool inProgress)
{
    heavyOpInProgress = inProgress;
}

bool isHeavyOpInProgress()
{
    return heavyOpInProgress;
}

void setMeasurementHandlesVisible(QWidget *view, bool visible)
{
    if (view)
        view->setProperty(handlesHiddenProperty, !visible);
}

bool measurementHandlesVisible(const QWidget *view)
{
    if (!view)
        return true;
    return !view->property(handlesHiddenProperty).toBool();
}

} // namespace ZM
