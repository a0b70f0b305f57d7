#include "ZGIRing.h"

#include "ZGICirclePair_p.h"
#include "ZGIEllipse.h"
#include "ZGIShapeGeometry_p.h"

#include <ZMeasurementCircle.h>

#include <QtGui/QPainterPathStroker>

#include <algorithm>
#include <cmath>
#include <optional>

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
    // What that clipped ellipse covers, kept so that a paint sets no clip:
    // the part of its inside filled with the brush, and the part of its
    // outline filled with the pen's brush.
    QPainterPath fillPath;
    QPainterPath penPath;
    // A cosmetic outline has its width on the screen, not in the item: it is
    // clipped at each paint instead.
    bool clipOnPaint = false;
};

namespace {

// Dash ends with square or round caps poke out of the band a round stroke
// covers; they are left to the general path.
bool plainStroke(const QPen &pen)
{
    return pen.style() == Qt::NoPen || pen.style() == Qt::SolidLine || pen.capStyle() == Qt::FlatCap;
}

// The area a circle item's shape covers: its circle widened by half its pen
// (the shape strokes the outline and adds the inside). Empty when the item
// is not a plain, untransformed circle, whose area would need the general
// path operations.
std::optional<QRectF> circleArea(const ZGIEllipse *circle)
{
    const QRectF r = circle->rect();
    if (!ZGIShapeGeometry::isFinite(r) || !qFuzzyCompare(r.width() + 1, r.height() + 1)
        || circle->spanAngle() % (360 * 16) != 0 || !circle->transform().isIdentity()
        || circle->rotation() != 0 || circle->scale() != 1 || !circle->pos().isNull())
        return std::nullopt;
    // A dashed outline leaves gaps in the shape's stroke.
    const QPen pen = circle->pen();
    if (pen.style() != Qt::NoPen && pen.style() != Qt::SolidLine)
        return std::nullopt;
    const double reach = pen.style() == Qt::NoPen ? 0.0 : std::max(0.0, pen.widthF()) / 2;
    if (!std::isfinite(reach))
        return std::nullopt;
    return ZGIShapeGeometry::grown(r, reach);
}

QPainterPath ellipsePath(const QRectF &r)
{
    QPainterPath p;
    p.addEllipse(r);
    return p;
}

QPainterPath ellipsePath(const QPointF &centre, double radius)
{
    return ellipsePath(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius));
}

// Two nested ellipses, the inner one a hole.
QPainterPath withHole(const QPainterPath &outer, const QPainterPath &hole)
{
    QPainterPath p = outer;
    p.setFillRule(Qt::OddEvenFill);
    p.addPath(hole);
    return p;
}

QPainterPath outline(const QPainterPath &path, const QPen &pen)
{
    QPainterPathStroker stroker;
    stroker.setWidth(pen.widthF());
    stroker.setCapStyle(pen.capStyle());
    stroker.setJoinStyle(pen.joinStyle());
    stroker.setMiterLimit(pen.miterLimit());
    if (pen.style() != Qt::SolidLine) {
        stroker.setDashPattern(pen.dashPattern());
        stroker.setDashOffset(pen.dashOffset());
    }
    return stroker.createStroke(path);
}

} // namespace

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
    connectPenAndBrush(d->penConnection, styleChanged, &d->brushConnection, styleChanged);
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
    painter->setRenderHint(QPainter::Antialiasing, true);
    if (d->clipOnPaint) {
        painter->setPen(m->pen());
        painter->setBrush(m->brush());
        // Intersected with the clip the scene already set, so the fill stays
        // inside the area being painted.
        painter->setClipPath(d->ringPath, Qt::IntersectClip);
        painter->drawEllipse(d->fillRect);
    } else {
        // The larger circle's ellipse cut to the ring, as areas built once
        // per change: no clip to rasterise at each paint.
        painter->setPen(Qt::NoPen);
        if (!d->fillPath.isEmpty() && m->brush().style() != Qt::NoBrush) {
            painter->setBrush(m->brush());
            painter->drawPath(d->fillPath);
        }
        if (!d->penPath.isEmpty()) {
            painter->setBrush(m->pen().brush());
            painter->drawPath(d->penPath);
        }
    }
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
    const bool firstLarger = r1 > r2;
    const ZGIEllipse *larger = firstLarger ? d->first : d->second;
    const ZGIEllipse *smaller = firstLarger ? d->second : d->first;
    d->fillRect = ZGIShapeGeometry::finiteRect((firstLarger ? m->circle1() : m->circle2())->rect());

    // Nested circles, the common case, need no path operation: the larger
    // circle's area minus the smaller one's is the larger area with the
    // smaller one as a hole. Elsewhere (crossing or touching circles, a pen
    // reaching past the larger area) the general difference is taken.
    bool nested = false;
    const std::optional<QRectF> outer = circleArea(larger);
    const std::optional<QRectF> hole = circleArea(smaller);
    double centres = 0;
    if (outer && hole && plainStroke(m->pen())) {
        centres = QLineF(outer->center(), hole->center()).length();
        if (centres + hole->width() / 2 < outer->width() / 2) {
            nested = true;
            d->ringPath = withHole(ellipsePath(*outer), ellipsePath(*hole));
        }
    }
    if (!nested)
        d->ringPath = firstLarger ? s1.subtracted(s2) : s2.subtracted(s1);

    // The ellipse of the larger circle, filled and outlined, cut to the ring.
    // Nested circles with a solid outline need no path operation either: the
    // fill is the ellipse with the hole, the outline a band about the
    // ellipse's edge reaching no further out than the ring, both with the
    // hole where it reaches them.
    const QPen pen = m->pen();
    d->clipOnPaint = pen.style() != Qt::NoPen && pen.isCosmetic();
    d->fillPath = QPainterPath();
    d->penPath = QPainterPath();
    if (!d->clipOnPaint && ZGIShapeGeometry::isFinite(d->fillRect) && !d->fillRect.isEmpty()) {
        const QPainterPath disc = ellipsePath(d->fillRect);
        const bool round = qFuzzyCompare(d->fillRect.width() + 1, d->fillRect.height() + 1);
        const double radius = d->fillRect.width() / 2;
        const double holeRadius = nested ? hole->width() / 2 : 0;
        const QPainterPath holePath = nested ? ellipsePath(*hole) : QPainterPath();
        if (nested && round && centres + holeRadius <= radius)
            d->fillPath = withHole(disc, holePath);
        else
            d->fillPath = disc.intersected(d->ringPath);
        if (pen.style() != Qt::NoPen) {
            const double halfWidth = pen.widthF() / 2;
            const double inner = radius - halfWidth;
            if (nested && round && pen.style() == Qt::SolidLine && inner > 0 && centres + holeRadius <= inner) {
                const double reach = std::min(radius + halfWidth, outer->width() / 2);
                d->penPath = withHole(ellipsePath(d->fillRect.center(), reach),
                                      ellipsePath(d->fillRect.center(), inner));
            } else {
                d->penPath = outline(disc, pen).intersected(d->ringPath);
            }
        }
    }
    refreshBoundingRect();
}
