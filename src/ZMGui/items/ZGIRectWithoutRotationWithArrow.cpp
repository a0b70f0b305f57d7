#include "ZGIRectWithoutRotationWithArrow.h"

#include "ZGIShapeGeometry_p.h"
#include "ZGItemCursorFSM.h"

#include <ZMGeometryUtils.h>
#include <ZMeasurementLegendBase.h>

#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsScene>

#include <memory>

class ZGIRectWithoutRotationWithArrowPrivate
{
public:
    ZConnection<QMetaObject::Connection> brushConnection;
    ZConnection<QMetaObject::Connection> penConnection;
    ZConnection<QMetaObject::Connection> geometryConnection;
    std::unique_ptr<ZGItemCursorFSM> cursor;
    QLineF arrowLine;
    // Kept in scene coordinates, so that each updatePath() can map it afresh with the item's
    // transform at that time.
    QPainterPath arrowPainterPath;
    // Drawing data: the arrow head for the current line, pen and notch size.
    QPainterPath arrowHead;
    // The stroked path's extent, kept because stroking is costly and the path
    // and pen only change through updatePath().
    QRectF shapeBounds;
    // The measurement is fixed for the item's life; only a legend has an arrow.
    ZMeasurementLegendBase *legend = nullptr;
};

ZGIRectWithoutRotationWithArrow::ZGIRectWithoutRotationWithArrow(QSharedPointer<ZMeasurementRectBase> measurement)
    : ZGItemBase<ZMeasurementRectBase, IGItemPressableHoverable<QGraphicsPathItem>>(measurement)
    , d_ptr(new ZGIRectWithoutRotationWithArrowPrivate)
{
    Q_D(ZGIRectWithoutRotationWithArrow);
    d->cursor = std::make_unique<ZGItemCursorFSM>(this, this, QCursor(Qt::OpenHandCursor),
                                                  QCursor(Qt::ClosedHandCursor));
    ZMeasurementRectBase *m = measurement.data();
    d->legend = qobject_cast<ZMeasurementLegendBase *>(m);

    // The brush is not kept on the item: paint reads it from the measurement.
    connectPenAndBrush(
        d->penConnection,
        [this](const QPen &pen) {
            setPen(pen);
            updatePath();
        },
        &d->brushConnection, [this] { updatePath(); });

    // Connected after the base's own handler, which turns the device cache
    // back on: the frame stays uncached.
    d->geometryConnection = QObject::connect(m, &ZMeasurement::geometryUpdated, m,
                                             [this] {
                                                 updatePath();
                                                 setCacheMode(QGraphicsItem::NoCache);
                                             },
                                             Qt::DirectConnection);
    setPen(m->pen());
    updatePath();
    setBoundingRegionGranularity(1.0);
    setCacheMode(QGraphicsItem::NoCache);
}

ZGIRectWithoutRotationWithArrow::~ZGIRectWithoutRotationWithArrow() = default;

QRectF ZGIRectWithoutRotationWithArrow::boundingRect() const
{
    return ZGItemBase::boundingRect();
}

void ZGIRectWithoutRotationWithArrow::setArrowPainterPath(const QPainterPath &path)
{
    Q_D(ZGIRectWithoutRotationWithArrow);
    d->arrowPainterPath = path;
    updatePath();
}

QPainterPath ZGIRectWithoutRotationWithArrow::arrowPainterPath() const
{
    Q_D(const ZGIRectWithoutRotationWithArrow);
    return d->arrowPainterPath;
}

void ZGIRectWithoutRotationWithArrow::setArrowLine(const QLineF &line)
{
    Q_D(ZGIRectWithoutRotationWithArrow);
    // A line that is not finite becomes a null line, which has length 0 and so is painted as no
    // arrow.
    d->arrowLine = ZGIShapeGeometry::isFinite(line) ? line : QLineF();
    // Done before the bounds are compared, because calculateBoundingRect() includes the head.
    rebuildArrowHead();
    // The bounds cover the arrow; the scene learns of a change before it
    // happens. No repaint is asked for while the bounds stay the same.
    if (calculateBoundingRect() != boundingRect())
        refreshBoundingRect();
}

QLineF ZGIRectWithoutRotationWithArrow::arrowLine() const
{
    Q_D(const ZGIRectWithoutRotationWithArrow);
    return d->arrowLine;
}

QPainterPath ZGIRectWithoutRotationWithArrow::shapeOfCenterRect() const
{
    QPainterPath p;
    p.addRect(ZGIShapeGeometry::finiteRect(measurement()->rect().normalized()));
    return p;
}

QRectF ZGIRectWithoutRotationWithArrow::calculateBoundingRect() const
{
    Q_D(const ZGIRectWithoutRotationWithArrow);
    // A shape from x 0 to 80 grows to -90 to 170; an arrow from (0, 20) to (-200, 20) then moves
    // the left edge to -200. The line's rectangle may have a negative width, which the union
    // allows for, and a null line adds nothing.
    QRectF bounds = ZGIShapeGeometry::grown(d->shapeBounds, 90)
        | QRectF(d->arrowLine.p1(), d->arrowLine.p2());
    // The painted arrow line and head with the pen's width, wherever the line
    // lies relative to the rectangle.
    if (d->legend && !d->arrowLine.isNull()) {
        // The same pen that paint() uses for the arrow, so the bounds match what is drawn.
        const QPen pen = measurement()->pen();
        bounds = ZGIShapeGeometry::unite(bounds, ZGIShapeGeometry::strokedBounds(d->arrowLine, pen));
        bounds = ZGIShapeGeometry::unite(bounds, ZGIShapeGeometry::strokedBounds(d->arrowHead, pen));
    }
    return ZGIShapeGeometry::finiteRect(bounds);
}

void ZGIRectWithoutRotationWithArrow::updatePath()
{
    QPainterPath p = shapeOfCenterRect();
    p.addPath(arrowInItemCoord());
    // The order matters from here on: shape() and the arrow head read the path just set, and the
    // refresh reads the new extent and head.
    setPath(p);
    Q_D(ZGIRectWithoutRotationWithArrow);
    d->shapeBounds = shape().boundingRect().normalized();
    rebuildArrowHead();
    refreshBoundingRect();
    // setPath() does nothing when the path is unchanged, so after a mere brush change this call
    // brings the repaint.
    update();
}

QPainterPath ZGIRectWithoutRotationWithArrow::arrowInItemCoord() const
{
    Q_D(const ZGIRectWithoutRotationWithArrow);
    if (d->arrowPainterPath.isEmpty())
        return QPainterPath();
    bool invertible = false;
    const QTransform toItem = sceneTransform().inverted(&invertible);
    // A transform that scales to 0, for example, has no inverse. The hit area is then left out,
    // and the rectangle alone makes up the path.
    if (!invertible)
        return QPainterPath();
    // For an unturned, unscaled item at scene position (100, 50), the scene point (130, 60)
    // becomes (30, 10).
    return toItem.map(d->arrowPainterPath);
}

void ZGIRectWithoutRotationWithArrow::rebuildArrowHead()
{
    Q_D(ZGIRectWithoutRotationWithArrow);
    // Cleared first, so no old head stays behind when the line shrinks to length 0 and has no
    // direction to point in.
    d->arrowHead = QPainterPath();
    if (d->legend && d->arrowLine.length() != 0)
        d->arrowHead = ZMGeometryUtils::getNotch(d->arrowLine, ZM::Arrow, d->legend->notchSize(), path());
}

void ZGIRectWithoutRotationWithArrow::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    Q_D(ZGIRectWithoutRotationWithArrow);
    if (QGraphicsScene *s = scene()) {
        QPainterPath clip;
        // A scene from 0 to 500 allows painting from -1000 to 1500. The area is mapped as a
        // polygon because it may be turned in item coordinates. The clip is set before the first
        // save(), so it holds for both the frame and the arrow.
        clip.addPolygon(mapFromScene(s->sceneRect().adjusted(-1000, -1000, 1000, 1000)));
        clip.closeSubpath();
        painter->setClipPath(clip, Qt::IntersectClip);
        painter->setClipping(true);
    }
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);

    const QSharedPointer<ZMeasurementRectBase> m = measurement();
    painter->save();
    painter->setPen(m->pen());
    painter->setBrush(m->brush());
    // The rectangle as stored, not normalised.
    const QRectF rect = m->rect();
    painter->drawRects(&rect, 1);
    painter->restore();

    // Without a pen the rectangle has still been filled above, but the arrow is left out
    // altogether, including its head, which the brush would otherwise fill.
    if (m->pen().style() == Qt::NoPen)
        return;
    QPen pen = m->pen();
    pen.setJoinStyle(Qt::RoundJoin);
    QColor colour = m->penColor();
    // The head is filled opaquely even if the pen's colour is translucent; the line and the head's
    // outline keep the pen's own alpha.
    colour.setAlpha(255);
    painter->save();
    painter->setPen(pen);
    painter->setBrush(QBrush(colour, Qt::SolidPattern));
    if (d->legend && d->arrowLine.length() != 0) {
        painter->drawLines(&d->arrowLine, 1);
        painter->drawPath(d->arrowHead);
    }
    painter->restore();
}
