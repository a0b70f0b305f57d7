/*
 * Shows two measured circles as child ellipse items of a group, with a centre line painted by the
 * group itself. Each geometryUpdated runs updateShape, which has ZGICirclePair build a new Drawing
 * from the two circles; shape, calculateBoundingRect and paint then read that one result, so hit
 * area, bounds and picture stay in step.
 */
#include "ZGICircle2p2.h"

#include "ZGICirclePair_p.h"
#include "ZGIEllipse.h"
#include "ZGItemCursorFSM.h"

#include <memory>

class ZGICircle2p2Private
{
public:
    ZGIEllipse *first = nullptr;
    ZGIEllipse *second = nullptr;
    ZConnection<QMetaObject::Connection> geometryConnection;
    // Replaced as a whole by updateShape and only read elsewhere.
    ZGICirclePair::Drawing drawing;
    std::unique_ptr<ZGItemCursorFSM> cursor;
};

ZGICircle2p2::ZGICircle2p2(QSharedPointer<ZMeasurementCircle2p2> measurement)
    : ZGItemBase<ZMeasurementCircle2p2, IPH_QGraphicsItemGroup>(measurement)
    , d_ptr(new ZGICircle2p2Private)
{
    Q_D(ZGICircle2p2);
    d->cursor = std::make_unique<ZGItemCursorFSM>(this, this, QCursor(Qt::OpenHandCursor),
                                                  QCursor(Qt::ClosedHandCursor));
    ZMeasurementCircle2p2 *m = measurement.data();
    // Both ellipses have to exist before the connection and the first updateShape, which passes
    // them to build.
    d->first = new ZGIEllipse(m->circle1());
    d->second = new ZGIEllipse(m->circle2());
    d->geometryConnection = QObject::connect(m, &ZMeasurement::geometryUpdated, m,
                                             [this] { updateShape(); }, Qt::DirectConnection);
    ZGICirclePair::adoptCircle(this, d->first);
    ZGICirclePair::adoptCircle(this, d->second);
    setCanDrawOutline(false);
    for (ZGIEllipse *circle : {d->first, d->second}) {
        circle->setVisible(true);
        // Children normally paint over their parent; this flag puts the circles beneath, so the
        // group's centre line stays visible on top.
        circle->setFlag(QGraphicsItem::ItemStacksBehindParent);
    }
    // A QGraphicsItemGroup takes its children's events by default; with this off, the circles
    // receive their own.
    setHandlesChildEvents(false);
    updateShape();
}

ZGICircle2p2::~ZGICircle2p2() = default;

QRectF ZGICircle2p2::boundingRect() const
{
    return ZGItemBase::boundingRect();
}

QPainterPath ZGICircle2p2::shape() const
{
    Q_D(const ZGICircle2p2);
    // Replaces Qt's default hit area, the whole bounding rectangle.
    return d->drawing.shape;
}

QRectF ZGICircle2p2::calculateBoundingRect() const
{
    Q_D(const ZGICircle2p2);
    const QSharedPointer<ZMeasurementCircle2p2> m = measurement();
    return ZGICirclePair::bounds(*m->circle1(), *m->circle2(), d->drawing, m->pen());
}

void ZGICircle2p2::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_D(const ZGICircle2p2);
    ZGItemBase::paint(painter, option, widget);
    ZGICirclePair::paintCentreLine(painter, d->drawing, measurement()->pen());
}

void ZGICircle2p2::updateShape()
{
    Q_D(ZGICircle2p2);
    const QSharedPointer<ZMeasurementCircle2p2> m = measurement();
    // Must come before refreshBoundingRect, which computes the bounds from this drawing.
    d->drawing = ZGICirclePair::build(d->first, d->second, *m->circle1(), *m->circle2());
    // The base has announced the change already; the line's pen may widen
    // the bounds further.
    refreshBoundingRect();
}
