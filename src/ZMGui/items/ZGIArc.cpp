#include "ZGIArc.h"

#include "ZGIShapeGeometry_p.h"

#include <cmath>

class ZGIArcPrivate
{
public:
    ZConnection<QMetaObject::Connection> rebuildConnection;
    ZConnection<QMetaObject::Connection> angleConnection;
    ZConnection<QMetaObject::Connection> rectConnection;
    ZConnection<QMetaObject::Connection> penConnection;
    ZConnection<QMetaObject::Connection> geometryRepaintConnection;
};

ZGIArc::ZGIArc(QSharedPointer<ZMeasurementArc> measurement)
    : ZGItemBase<ZMeasurementArc, IPH_QGraphicsPathItem>(measurement)
    , d_ptr(new ZGIArcPrivate)
{
    Q_D(ZGIArc);
    ZMeasurementArc *m = measurement.data();
    const auto repaint = [this] { update(boundingRect()); };
    d->rebuildConnection = QObject::connect(m, &ZMeasurement::geometryUpdated, m,
                                            [this] { updateArc(); }, Qt::DirectConnection);
    d->angleConnection = QObject::connect(m, &ZMeasurementRectBase::angleChanged, m, repaint,
                                          Qt::DirectConnection);
    d->rectConnection = QObject::connect(m, &ZMeasurementRectBase::rectChanged, m, repaint,
                                         Qt::DirectConnection);
    // Paint strokes with the measurement's pen, so a wider pen widens the
    // bounds at once, before the next geometry change.
    connectPenAndBrush(d->penConnection, [this] {
        refreshBoundingRect();
        update(boundingRect());
    });
    d->geometryRepaintConnection = QObject::connect(m, &ZMeasurement::geometryUpdated, m, repaint,
                                                    Qt::DirectConnection);
    updateArc();
}

ZGIArc::~ZGIArc() = default;

QRectF ZGIArc::calculateBoundingRect() const
{
    using namespace ZGIShapeGeometry;
    // The measurement's rectangle with room for the selection look, widened
    // where the measurement's pen reaches further.
    const QRectF bounds = finiteRect(ZGItemBase::calculateBoundingRect());
    return unite(bounds, strokedBounds(m_arcPath, measurement()->pen()));
}

void ZGIArc::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->save();
    // The pen is fetched from the measurement on every paint, which is why the penChanged handler
    // does not have to call setPen.
    painter->setPen(measurement()->pen());
    painter->drawPath(m_arcPath);
    painter->restore();
}

void ZGIArc::updateArc()
{
    using namespace ZGIShapeGeometry;
    const QSharedPointer<ZMeasurementArc> m = measurement();
    const double span = m->spanAngle();
    const double start = m->startAngle();
    // A rectangle with negative width or height is turned round first: x 100 with width -40
    // becomes x 60 with width 40.
    const QRectF r = m->rect().normalized();

    QPainterPath path;
    // Angles or a rectangle that are not finite leave the arc undrawn.
    if (std::isfinite(span) && std::isfinite(start) && isFinite(r)) {
        // Without this move arcTo would first draw a line from the path's origin to the arc. Qt
        // counts degrees anticlockwise from three o'clock, so start 0 and span 90 run from there
        // up to twelve o'clock.
        path.arcMoveTo(r, start);
        path.arcTo(r, start, span);
    }
    m_arcPath = path;
    setPath(path);

    const QPointF origin = m->transformOriginPoint();
    const double angle = m->angle();
    setTransformOriginPoint(finitePoint(origin));
    setRotation(rotationFor(angle));
    setPen(m->pen());
    // Comes after m_arcPath is replaced, because the new bounds are stroked from it. The update
    // that follows covers changes that leave the bounds as they were.
    refreshBoundingRect();
    update();
}
