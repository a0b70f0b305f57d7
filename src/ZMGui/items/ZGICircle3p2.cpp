#include "ZGICircle3p2.h"

#include "ZGICirclePair_p.h"
#include "ZGIEllipse.h"
#include "ZGItemCursorFSM.h"

#include <ZValue.h>

#include <memory>

namespace {

// Circles beyond this radius (nearly collinear picks) take no hits.
const ZValue maxRadius(100000);

} // namespace

class ZGICircle3p2Private
{
public:
    // Owned by the group once adoptCircle() has added them, as a graphics item deletes its
    // children; these pointers just refer to them.
    ZGIEllipse *first = nullptr;
    ZGIEllipse *second = nullptr;
    // The context object of both connections is the measurement, not this item, so Qt would not
    // end them with the item; that is left to these members.
    ZConnection<QMetaObject::Connection> penConnection;
    ZConnection<QMetaObject::Connection> geometryConnection;
    std::unique_ptr<ZGItemCursorFSM> cursor;
    ZGICirclePair::Drawing drawing;
    // Whether a circle is too large to be hit: then the shape is empty.
    bool oversized = false;
};

ZGICircle3p2::ZGICircle3p2(QSharedPointer<ZMeasurementCircle3p2> measurement)
    : ZGItemBase<ZMeasurementCircle3p2, IPH_QGraphicsItemGroup>(measurement)
    , d_ptr(new ZGICircle3p2Private)
{
    Q_D(ZGICircle3p2);
    d->cursor = std::make_unique<ZGItemCursorFSM>(this, this, QCursor(Qt::OpenHandCursor),
                                                  QCursor(Qt::ClosedHandCursor));
    ZMeasurementCircle3p2 *m = measurement.data();
    d->first = new ZGIEllipse(m->circle1());
    d->second = new ZGIEllipse(m->circle2());
    ZGICirclePair::adoptCircle(this, d->first);
    ZGICirclePair::adoptCircle(this, d->second);
    for (ZGIEllipse *circle : {d->first, d->second})
        circle->setVisible(true);
    setHandlesChildEvents(false);
    setCanDrawOutline(false);
    for (ZGIEllipse *circle : {d->first, d->second})
        circle->setFlag(QGraphicsItem::ItemStacksBehindParent);
    // The centre line's pen sets the bounds too.
    connectPenAndBrush(d->penConnection, [this] {
        refreshBoundingRect();
        update();
    });
    d->geometryConnection = QObject::connect(m, &ZMeasurement::geometryUpdated, m,
                                             [this] { updateShape(); }, Qt::DirectConnection);
    updateShape();
}

ZGICircle3p2::~ZGICircle3p2() = default;

QRectF ZGICircle3p2::boundingRect() const
{
    return ZGItemBase::boundingRect();
}

QPainterPath ZGICircle3p2::shape() const
{
    Q_D(const ZGICircle3p2);
    return d->oversized ? QPainterPath() : d->drawing.shape;
}

QRectF ZGICircle3p2::calculateBoundingRect() const
{
    Q_D(const ZGICircle3p2);
    const QSharedPointer<ZMeasurementCircle3p2> m = measurement();
    return ZGICirclePair::bounds(*m->circle1(), *m->circle2(), d->drawing, m->pen());
}

void ZGICircle3p2::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_D(const ZGICircle3p2);
    ZGItemBase::paint(painter, option, widget);
    ZGICirclePair::paintCentreLine(painter, d->drawing, measurement()->pen());
}

void ZGICircle3p2::updateShape()
{
    Q_D(ZGICircle3p2);
    prepareGeometryChange();
    const QSharedPointer<ZMeasurementCircle3p2> m = measurement();
    d->drawing = ZGICirclePair::build(d->first, d->second, *m->circle1(), *m->circle2());
    // The test is strict: a radius of 100000 still takes hits, while 150000 empties shape() but
    // leaves the drawing for paint() to use.
    d->oversized = m->circle1()->radius() > maxRadius || m->circle2()->radius() > maxRadius;
    refreshBoundingRect();
    update();
}
