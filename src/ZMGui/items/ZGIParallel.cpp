#include "ZGIParallel.h"

#include "ZGIShapeGeometry_p.h"
#include "ZGItemCursorFSM.h"

#include <QtCore/QList>

#include <memory>

namespace {

// Keeps the colour of the measurement's pen but not its style or width. Being cosmetic, the pen
// stays 1.5 device pixels wide at any zoom.
QPen constructionPen(const QPen &measurementPen)
{
    QPen pen = measurementPen;
    pen.setStyle(Qt::DashLine);
    pen.setWidthF(1.5);
    pen.setCosmetic(true);
    return pen;
}

// Leaves the dashed pen set on the painter, so the caller has to save and restore the painter's
// state. A line that is not finite is skipped before the pen is touched.
void drawLine(QPainter *painter, const QLineF &line, const QPen &measurementPen)
{
    if (!ZGIShapeGeometry::isFinite(line))
        return;
    painter->setPen(constructionPen(measurementPen));
    painter->drawLines(&line, 1);
}

} // namespace

// Owned by the item through d_ptr, and so destroyed before the item's base class: the connection
// handles go while the base that their lambdas call into still exists.
class ZGIParallelPrivate
{
public:
    explicit ZGIParallelPrivate(ZGIParallel *item) : q(item) {}

    ZGIParallel *q;
    std::unique_ptr<ZGItemCursorFSM> cursor;
    ZConnection<QMetaObject::Connection> penConnection;
    ZConnection<QMetaObject::Connection> geometryConnection;
    ZConnection<QMetaObject::Connection> p1Connection;
    ZConnection<QMetaObject::Connection> p2Connection;
    ZConnection<QMetaObject::Connection> p3Connection;
    ZConnection<QMetaObject::Connection> p4Connection;
    ZConnection<QMetaObject::Connection> constructionGraphicsConnection;
    ZConnection<QMetaObject::Connection> jumperOffsetConnection;
    QList<ZConnection<QMetaObject::Connection>> notchConnections;
    // Taken from the measurement on each geometry change, so that paint and
    // the bounds only read them.
    ZMeasurementParallel::ConstructionGeometry geometry;
    // p2 and p3 coincide: only the two lines are drawn.
    bool linesMeet = false;
};

ZGIParallel::ZGIParallel(QSharedPointer<ZMeasurementParallel> measurement)
    : ZGItemBase<ZMeasurementParallel, IPH_QGraphicsPathItem>(measurement)
    , d_ptr(new ZGIParallelPrivate(this))
{
    Q_D(ZGIParallel);
    d->cursor = std::make_unique<ZGItemCursorFSM>(this, this, QCursor(Qt::OpenHandCursor),
                                                  QCursor(Qt::ClosedHandCursor));
    using Kind = ZMeasurementParallel;
    Kind *m = measurement.data();
    const auto rebuild = [this] {
        prepareGeometryChange();
        redraw();
    };
    connectPenAndBrush(d->penConnection, [this](const QPen &pen) {
        setPen(pen);
        refreshBoundingRect();
    });
    d->geometryConnection = QObject::connect(m, &ZMeasurement::geometryUpdated, m, rebuild,
                                             Qt::DirectConnection);
    d->p1Connection = QObject::connect(m, &Kind::p1Changed, m, rebuild, Qt::DirectConnection);
    d->p2Connection = QObject::connect(m, &Kind::p2Changed, m, rebuild, Qt::DirectConnection);
    d->p3Connection = QObject::connect(m, &Kind::p3Changed, m, rebuild, Qt::DirectConnection);
    d->p4Connection = QObject::connect(m, &Kind::p4Changed, m, rebuild, Qt::DirectConnection);
    d->constructionGraphicsConnection = QObject::connect(m, &ZMeasurement::showConstructionGraphicsChanged, m,
                                                         [this] {
                                                             prepareGeometryChange();
                                                             update();
                                                         },
                                                         Qt::DirectConnection);
    d->jumperOffsetConnection = QObject::connect(m, &Kind::jumperOffsetChanged, m, rebuild,
                                                 Qt::DirectConnection);
    const auto prepare = [this] { prepareGeometryChange(); };
    d->notchConnections.append(QObject::connect(m, &Kind::notchSizeChanged, m, prepare, Qt::DirectConnection));
    d->notchConnections.append(QObject::connect(m, &Kind::beginNotchChanged, m, prepare, Qt::DirectConnection));
    d->notchConnections.append(QObject::connect(m, &Kind::endNotchChanged, m, prepare, Qt::DirectConnection));
    setPen(m->pen());
    redraw();
}

ZGIParallel::~ZGIParallel()
{
    Q_D(ZGIParallel);
    d->notchConnections.clear();
}

QRectF ZGIParallel::boundingRect() const
{
    return ZGItemBase::boundingRect();
}

QRectF ZGIParallel::calculateBoundingRect() const
{
    using namespace ZGIShapeGeometry;
    Q_D(const ZGIParallel);
    const QSharedPointer<ZMeasurementParallel> m = measurement();
    const ZMeasurementParallel::ConstructionGeometry &g = d->geometry;
    // The measurement's own rectangle is the starting point; the strokes below can only widen it.
    QRectF r = finiteRect(m->boundingRect().normalized());
    // Everything paint may draw: the two lines with their pen, and each
    // dashed line of more than no length.
    r = unite(r, strokedBounds(path(), pen()));
    const QPen dashed = constructionPen(m->pen());
    // The construction lines count whether or not they are shown. A length that is not a number
    // fails the comparison, so such a line is left out.
    for (const QLineF &line : {g.extension1, g.extension2, g.constructionLine1, g.constructionLine2, g.jumper}) {
        if (line.length() > 0)
            r = unite(r, strokedBounds(line, dashed));
    }
    // The halo's margin is added last, so that it surrounds the dashed lines too.
    return grown(r.normalized(), ZM::selectionHaloMargin(m.data()));
}

void ZGIParallel::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_D(const ZGIParallel);
    // The base paints first, which puts the dashed lines on top of the two solid ones.
    ZGItemBase::paint(painter, option, widget);
    // With p1 (0, 0), p2 and p3 (10, 0) and p4 (10, 5), the two solid lines form a corner and
    // painting ends here.
    if (d->linesMeet)
        return;
    const QSharedPointer<ZMeasurementParallel> m = measurement();
    const QPen pen = m->pen();
    const ZMeasurementParallel::ConstructionGeometry &g = d->geometry;
    painter->save();
    if (m->showConstructionGraphics()) {
        drawLine(painter, g.constructionLine1, pen);
        drawLine(painter, g.constructionLine2, pen);
    }
    drawLine(painter, g.jumper, pen);
    if (g.extension1.length() > 0)
        drawLine(painter, g.extension1, pen);
    if (g.extension2.length() > 0)
        drawLine(painter, g.extension2, pen);
    painter->restore();
}

void ZGIParallel::redraw()
{
    using namespace ZGIShapeGeometry;
    Q_D(ZGIParallel);
    const QSharedPointer<ZMeasurementParallel> m = measurement();
    // The lines are checked separately, so one with unusable coordinates does not hide the other.
    const QLineF l1(m->p1(), m->p2());
    const QLineF l2(m->p3(), m->p4());
    QPainterPath path;
    if (isFinite(l1)) {
        path.moveTo(l1.p1());
        path.lineTo(l1.p2());
    }
    if (isFinite(l2)) {
        path.moveTo(l2.p1());
        path.lineTo(l2.p2());
    }
    setPath(path);
    // Both stored values must be in place before refreshBoundingRect(), because the bounds include
    // the dashed lines of this geometry.
    d->geometry = m->constructionGeometry();
    // QPointF compares approximately, so points that differ by a rounding error still count as
    // meeting.
    d->linesMeet = m->p2() == m->p3();
    refreshBoundingRect();
    update();
}
