/*
 * Draws the common look of selected measurements and maps scene points into their coordinates. The
 * halo and the centre line take the same path: a shared test decides whether the look applies, the
 * contour is fetched, the screen metrics are read from the painter, and widths in screen pixels
 * are turned into pen or stroke widths. The halo can reuse its strokes through a cache that the
 * caller owns. One flag for the whole process suppresses the selection look, while hidden handles
 * are recorded as a property on each view.
 */
#include "ZGItemPaint.h"

#include "IZGItemBase.h"
#include "ZGItemPaint_p.h"

#include <MathUtils.h>
#include <ZMeasurement.h>
#include <ZMeasurementLegendBase.h>

#include <QtGui/QPainter>
#include <QtGui/QPainterPathStroker>
#include <QtGui/QPen>
#include <QtGui/QTransform>
#include <QtWidgets/QGraphicsEllipseItem>
#include <QtWidgets/QGraphicsItem>
#include <QtWidgets/QGraphicsPathItem>
#include <QtWidgets/QGraphicsPolygonItem>
#include <QtWidgets/QGraphicsRectItem>
#include <QtWidgets/QStyleOptionGraphicsItem>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cmath>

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
    // Reached for a null item or when the whole chain ignores transformations; the public mapping
    // functions then return their input.
    if (!item)
        return std::nullopt;
    QTransform t;
    // Qt applies the left factor first, so an item's transform acts before its position, and the
    // child before its parent. With scale 2 at (10, 0) under a root at (5, 5), the point (1, 1)
    // becomes (2, 2), (12, 2) and then (17, 7); the inverse leads back.
    for (; item; item = item->parentItem())
        t = t * (item->transform() * QTransform::fromTranslate(item->pos().x(), item->pos().y()));
    bool invertible = false;
    const QTransform inverse = t.inverted(&invertible);
    if (!invertible)
        return std::nullopt;
    return inverse;
}

constexpr int fullTurn = 5760; // sixteenths of a degree

// The selection look is shown for selected measurements (or members of a
// selected one), never for text-like items and legends, and not while the
// host runs a heavy operation.
bool selectionLookShown(const IZGItemBase *itemBase, const QSharedPointer<ZMeasurement> &measurement)
{
    if (heavyOpInProgress || !measurement)
        return false;
    bool selected = measurement->isSelected();
    if (!selected) {
        const QSharedPointer<ZMeasurement> parent = measurement->parent();
        selected = parent && parent->isSelected();
    }
    if (!selected)
        return false;
    if (itemBase && itemBase->isTextLike())
        return false;
    return !qobject_cast<const ZMeasurementLegendBase *>(measurement.data());
}

// Screen metrics of one paint: level of detail l, device pixel ratio r and
// the measurement's line width w in screen pixels.
struct LookMetrics
{
    double l = 0;
    double r = 1;
    double w = 0;
};

// Needs a non-null measurement, which selectionLookShown() has checked for both callers.
LookMetrics lookMetrics(const QPainter *painter, const ZMeasurement *measurement)
{
    LookMetrics m;
    m.l = QStyleOptionGraphicsItem::levelOfDetailFromTransform(painter->worldTransform());
    if (const QPaintDevice *device = painter->device())
        m.r = std::max(1.0, device->devicePixelRatioF());
    const QPen pen = measurement->pen();
    // A cosmetic width counts device pixels and an ordinary one item units. A cosmetic pen of 3 at
    // ratio 1.5 gives 2 screen pixels; an ordinary pen of 3 at level of detail 2 gives 6.
    m.w = pen.isCosmetic() ? pen.widthF() / m.r : pen.widthF() * m.l;
    return m;
}

QPen cosmeticPen(const QColor &color, double width)
{
    QPen pen(color, width);
    pen.setCosmetic(true);
    return pen;
}

} // namespace

namespace ZM {

// Takes the item's highlight path if it has one, then the geometry of the known Qt shape classes,
// and last shape(), which also serves other classes and empty geometry.
QPainterPath measurementContourPath(const QGraphicsItem *item, const IZGItemBase *itemBase)
{
    if (!item)
        return QPainterPath();
    if (itemBase) {
        const QPainterPath highlight = itemBase->highlightPath();
        if (!highlight.isEmpty())
            return highlight;
    }
    QPainterPath path;
    if (auto pathItem = dynamic_cast<const QGraphicsPathItem *>(item)) {
        path = pathItem->path();
    } else if (auto rectItem = dynamic_cast<const QGraphicsRectItem *>(item)) {
        path.addRect(rectItem->rect());
    } else if (auto ellipseItem = dynamic_cast<const QGraphicsEllipseItem *>(item)) {
        const QRectF rect = ellipseItem->rect();
        const int span = ellipseItem->spanAngle();
        // Whole turns, such as 5760 or -5760, become a closed ellipse. A span of 1440 is a quarter
        // turn and stays an open arc, without the radii of a pie.
        if (span % fullTurn == 0) {
            path.addEllipse(rect);
        } else {
            const double start = ellipseItem->startAngle() / 16.0;
            // Without this move, arcTo() would first draw a line from the path's current position
            // to the start of the arc.
            path.arcMoveTo(rect, start);
            path.arcTo(rect, start, span / 16.0);
        }
    } else if (auto polygonItem = dynamic_cast<const QGraphicsPolygonItem *>(item)) {
        path.addPolygon(polygonItem->polygon());
        path.closeSubpath();
    }
    if (path.isEmpty())
        path = item->shape();
    return path;
}

void paintZGItemBase(QGraphicsItem *item, IZGItemBase *itemBase, const QSharedPointer<ZMeasurement> &measurement,
                     QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    // No cache is passed, so this route always draws with cosmetic pens.
    paintSelectionHalo(item, itemBase, measurement, painter, nullptr);
}

// Strokes the contour twice, a dark band and then a narrower or equally wide light one over it. It
// must run before the shape is painted, so that the shape covers the middle and only the rims
// remain visible.
void paintSelectionHalo(QGraphicsItem *item, IZGItemBase *itemBase, const QSharedPointer<ZMeasurement> &measurement,
                        QPainter *painter, ZGSelectionHaloCache *cache)
{
    if (!item || !painter || !selectionLookShown(itemBase, measurement))
        return;
    QPainterPath contour = measurementContourPath(item, itemBase);
    if (itemBase) {
        const QPainterPath notches = itemBase->notchPath();
        if (!notches.isEmpty())
            contour.addPath(notches);
    }
    if (contour.isEmpty())
        return;
    const LookMetrics metrics = lookMetrics(painter, measurement.data());
    if (metrics.l <= 0)
        return;
    const QRectF c = contour.boundingRect();
    const QRectF b = item->boundingRect();
    // The smallest gap between contour and bounding rectangle on the four sides, in item units; a
    // contour reaching beyond the rectangle gives 0.
    const double room = std::max(0.0, std::min({c.left() - b.left(), c.top() - b.top(),
                                                b.right() - c.right(), b.bottom() - c.bottom()}));
    const double w = metrics.w;
    // The full band width in screen pixels. With w = 4 and ample room, a is 10 and the inner band
    // 8, so they reach 3 and 2 pixels past the line's edges. With room 1 at level of detail 1,
    // both are 6.
    const double a = std::min(2 * room * metrics.l + w, w + 6);
    // With no room a equals w and nothing is drawn, so the bounding rectangle has to include
    // selectionHaloMargin(). The negated test also stops on NaN.
    if (!(a > w + 1))
        return;
    // Cosmetic pens count device pixels, hence the factor r.
    const double outerWidth = a * metrics.r;
    const double innerWidth = std::min(a, w + 4) * metrics.r;
    const QColor outerColour(0, 0, 0, 140);
    const QColor innerColour(255, 255, 255, 230);

    // The bands are cosmetic: their widths are screen pixels. Under a device
    // transform that only scales evenly, turns and moves, they are the same
    // as the contour stroked in item coordinates with the widths divided by
    // the scale, which is kept while neither the contour nor the scale
    // changes, and filled.
    const QTransform device = painter->deviceTransform();
    // The translation is dropped so that scrolling does not invalidate the cached strokes.
    const QTransform linear(device.m11(), device.m12(), device.m21(), device.m22(), 0, 0);
    // For an even scale this is the factor itself: scale 2 has determinant 4, whatever the turn.
    const double scale = std::sqrt(std::abs(linear.determinant()));
    // The 1 is added because qFuzzyCompare() does not work against 0, which m12 and m21 are in an
    // unturned view. A mirrored view fails the test and takes the pen route.
    const bool even = device.type() <= QTransform::TxRotate && scale > 0
        && qFuzzyCompare(device.m11() + 1, device.m22() + 1) && qFuzzyCompare(device.m12() + 1, -device.m21() + 1);
    if (cache && even) {
        // Every input of the strokes is compared, so a new one that affects them must be added
        // here and stored below. The empty outer path makes a fresh cache build its strokes.
        if (cache->linear != linear || cache->lineWidth != w || cache->outerWidth != outerWidth
            || cache->innerWidth != innerWidth || !(cache->contour == contour) || cache->outer.isEmpty()) {
            QPainterPathStroker stroker;
            stroker.setCapStyle(Qt::RoundCap);
            stroker.setJoinStyle(Qt::RoundJoin);
            // The painter scales the filled area again, so 10 device pixels at scale 2 are stroked
            // as 5 item units.
            stroker.setWidth(outerWidth / scale);
            cache->outer = stroker.createStroke(contour);
            stroker.setWidth(innerWidth / scale);
            cache->inner = stroker.createStroke(contour);
            cache->contour = contour;
            cache->linear = linear;
            cache->lineWidth = w;
            cache->outerWidth = outerWidth;
            cache->innerWidth = innerWidth;
        }
        painter->save();
        painter->setPen(Qt::NoPen);
        painter->setBrush(outerColour);
        painter->drawPath(cache->outer);
        painter->setBrush(innerColour);
        painter->drawPath(cache->inner);
        painter->restore();
        return;
    }

    // Reached without a cache or under a shearing or uneven transform, where one stroke width in
    // item units could not give an even band on screen.
    QPen outer = cosmeticPen(outerColour, outerWidth);
    outer.setCapStyle(Qt::RoundCap);
    outer.setJoinStyle(Qt::RoundJoin);
    QPen inner = cosmeticPen(innerColour, innerWidth);
    inner.setCapStyle(Qt::RoundCap);
    inner.setJoinStyle(Qt::RoundJoin);

    painter->save();
    painter->setBrush(Qt::NoBrush);
    painter->setPen(outer);
    painter->drawPath(contour);
    painter->setPen(inner);
    painter->drawPath(contour);
    painter->restore();
}

void paintZGItemBase(QGraphicsItem *item, const QSharedPointer<ZMeasurement> &measurement, QPainter *painter,
                     const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    paintZGItemBase(item, dynamic_cast<IZGItemBase *>(item), measurement, painter, option, widget);
}

// Draws the contour as a thin dashed line with end ticks, and has to run after the shape is
// painted, or the shape would cover it.
void paintSelectionCenterline(QGraphicsItem *item, IZGItemBase *itemBase,
                              const QSharedPointer<ZMeasurement> &measurement, QPainter *painter)
{
    if (!item || !painter || !selectionLookShown(itemBase, measurement))
        return;
    const LookMetrics metrics = lookMetrics(painter, measurement.data());
    if (metrics.l <= 0)
        return;
    const double w = metrics.w;
    // Thin lines get no centre line.
    if (w < 4)
        return;
    QPainterPath path = measurementContourPath(item, itemBase);
    if (path.isEmpty())
        return;
    if (itemBase) {
        // A cross tick at each end, 3 screen pixels beyond the line's edges.
        const double halfTick = (w * 0.5 + 2 + 1) / metrics.l;
        for (const QLineF &line : itemBase->endLines()) {
            // A line without length has no direction to set a tick across.
            if (!(line.length() > 0))
                continue;
            const QPointF e = line.p2();
            // The normal starts at p2, so the tick lies across that end; p1 only gives the
            // direction and gets no tick.
            QLineF normal = QLineF(e, line.p1()).normalVector();
            normal.setLength(halfTick);
            const QPointF o = normal.p2() - normal.p1();
            path.moveTo(e - o);
            path.lineTo(e + o);
        }
    }

    painter->save();
    painter->setBrush(Qt::NoBrush);
    // A width of r device pixels is one screen pixel. The solid white line goes first and shows
    // through the gaps of the dashes, which keeps the line visible on dark and light images.
    painter->setPen(cosmeticPen(QColor(255, 255, 255, 230), metrics.r));
    painter->drawPath(path);
    QPen dashed = cosmeticPen(QColor(0, 0, 0, 230), metrics.r);
    // Dash lengths are multiples of the pen width, so they grow with the device pixel ratio too.
    dashed.setDashPattern({3, 3});
    painter->setPen(dashed);
    painter->drawPath(path);
    painter->restore();
}

void paintNotches(QPainter *painter, const QSharedPointer<ZMeasurement> &measurement, const QPainterPath &notchPath)
{
    if (!painter || !measurement || notchPath.isEmpty())
        return;
    QColor color = measurement->penColor();
    // Only the fill is made opaque; the outline keeps the alpha of the measurement's pen.
    color.setAlpha(255);
    painter->save();
    painter->setBrush(QBrush(color, Qt::SolidPattern));
    painter->setPen(measurement->pen());
    painter->drawPath(notchPath);
    painter->restore();
}

double selectionHaloMargin(const ZMeasurement *measurement)
{
    return measurement && measurement->isSelected() ? 48.0 : 0.0;
}

QPolygonF legendAnchorByGItemPath(const QSharedPointer<ZMeasurement> &measurement, const QGraphicsItem *item,
                                  const QPolygonF &textPolygon)
{
    if (!measurement || !item)
        return QPolygonF();
    const QPolygonF shape = item->shape().toFillPolygon(QTransform());
    // An arrow is dropped once the shape comes within 20 units of the text's bounding rectangle.
    const QPolygonF textArea(textPolygon.boundingRect().adjusted(-20, -20, 20, 20));
    // The shape already reaches the legend's text.
    if (!shape.intersected(textArea).isEmpty())
        return QPolygonF();
    const QPointF anchor = measurement->anchorPoint();
    // An anchor at exactly (0, 0) counts as not set.
    if (anchor.x() == 0 && anchor.y() == 0)
        return QPolygonF();
    // The point is passed as a polygon of two equal points, and the target is returned in the same
    // form.
    const QLineF line = MathUtils::findArrowLine(textPolygon, QPolygonF({anchor, anchor}));
    return QPolygonF({line.p2(), line.p2()});
}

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
    // Subtracting the image of the origin removes the translation. With scale 2 and offset (10,
    // 0), the delta (4, 0) gives (-3, 0) - (-5, 0) = (2, 0).
    return inverse->map(sceneDelta) - inverse->map(QPointF(0, 0));
}

void setHeavyOpInProgress(bool inProgress)
{
    // Only the flag changes here; no repaint is requested, so the look follows at the next paint.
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
    // The property is stored negated: a view that never had it set reads as false, and its handles
    // are shown.
    return !view->property(handlesHiddenProperty).toBool();
}

} // namespace ZM
