#include "ZGIRing.h"

#include "ZGICirclePair_p.h"
#include "ZGIEllipse.h"
#include "ZGIShapeGeometry_p.h"

#include <ZMeasurementCircle.h>

class ZGIRingPrivate
{
public:
    ZGIEllipse *first = nullptr;
    ZGIEllipse *second = nullptr;
    ZConnection<QMetaObject::Connection> penConnection;
    ZConnection<QMetaObject::Connection> brushConnection;
    ZConnection<QMetaObject::Connection> firstGeometryConnection;
    ZConnection<QMetaObject::Connection> secondGeometryConnection;
    QPainterPath unionPath;
    QPainterPath ringPath;
    // The rectangle of the larger circle, filled inside the ring path.
    QRectF fillRect;
};

ZGIRing::ZGIRing(QSharedPointer<ZMeasurementRing> measurement)
    : ZGItemBase<ZMeasurementRing, IPH_QGraphicsItemGroup>(measurement)
    , d_ptr(new ZGIRingPrivate)
{
    Q_D(ZGIRing);
    ZMeasurementRing *m = measurement.data();
    const QSharedPointer<ZMeasurementCircle> c1 = m->circle1();
    const QSharedPointer<ZMeasurementCircle> c2 = m->circle2();
    d->first = new ZGIEllipse(c1);
    d->second = new ZGIEllipse(c2);
    d->first->setBrushChangeEnabled(false);
    d->second->setBrushChangeEnabled(false);
    ZGICirclePair::adoptCircle(this, d->first);
    ZGICirclePair::adoptCircle(this, d->second);
    for (ZGIEllipse *circle : {d->first, d->second}) {
        circle->setVisible(true);
        circle->setParentItem(this);
    }
    setZValue(m->zIndex());
    d->first->setZValue(0.5);
    d->second->setZValue(0.7);
    setHandlesChildEvents(false);

    const auto circleChanged = [this] {
        prepareGeometryChange();
        updateRing();
    };
    d->firstGeometryConnection = QObject::connect(c1.data(), &ZMeasurement::geometryUpdated, c1.data(),
                                                  circleChanged, Qt::DirectConnection);
    d->secondGeometryConnection = QObject::connect(c2.data(), &ZMeasurement::geometryUpdated, c2.data(),
                                                   circleChanged, Qt::DirectConnection);
    const auto styleChanged = [this] {
        updateRing();
        update();
    };
    d->brushConnection = QObject::connect(m, &ZMeasurement::brushChanged, m, styleChanged,
                                          Qt::DirectConnection);
    d->penConnection = QObject::connect(m, &ZMeasurement::penChanged, m, styleChanged,
                                        Qt::DirectConnection);
    updateRing();
    setCacheMode(QGraphicsItem::NoCache);
}

ZGIRing::~ZGIRing() = default;

QRectF ZGIRing::boundingRect() const
{
    return ZGItemBase::boundingRect();
}

QPainterPath ZGIRing::shape() const
{
    Q_D(const ZGIRing);
    return d->unionPath;
}

QRectF ZGIRing::calculateBoundingRect() const
{
    using namespace ZGIShapeGeometry;
    Q_D(const ZGIRing);
    const QSharedPointer<ZMeasurementRing> m = measurement();
    // The measurement's rectangle, and the circles' outlines with their pens
    // (the fill is stroked with the ring's pen up to them).
    QRectF r = finiteRect(m->boundingRect().normalized());
    if (!d->unionPath.isEmpty())
        r = unite(r, grown(finiteRect(d->unionPath.controlPointRect()), 1));
    return grown(r.normalized(), ZM::selectionHaloMargin(m.data()));
}

void ZGIRing::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_D(const ZGIRing);
    const QSharedPointer<ZMeasurementRing> m = measurement();
    painter->save();
    painter->setPen(m->pen());
    painter->setBrush(m->brush());
    painter->setRenderHint(QPainter::Antialiasing, true);
    // Intersected with the clip the scene already set, so the fill stays
    // inside the area being painted.
    painter->setClipPath(d->ringPath, Qt::IntersectClip);
    painter->drawEllipse(d->fillRect);
    painter->restore();
    ZGItemBase::paint(painter, option, widget);
}

void ZGIRing::updateRing()
{
    Q_D(ZGIRing);
    prepareGeometryChange();
    const QSharedPointer<ZMeasurementRing> m = measurement();
    const QPainterPath s1 = d->first->mapToParent(d->first->shape());
    const QPainterPath s2 = d->second->mapToParent(d->second->shape());
    QPainterPath united;
    united.addPath(s1);
    united.addPath(s2);
    united.setFillRule(Qt::WindingFill);
    d->unionPath = united;

    const double r1 = m->circle1()->radius().value();
    const double r2 = m->circle2()->radius().value();
    if (r1 > r2) {
        d->ringPath = s1.subtracted(s2);
        d->fillRect = m->circle1()->rect();
    } else {
        d->ringPath = s2.subtracted(s1);
        d->fillRect = m->circle2()->rect();
    }
    d->fillRect = ZGIShapeGeometry::finiteRect(d->fillRect);
    refreshBoundingRect();
}
