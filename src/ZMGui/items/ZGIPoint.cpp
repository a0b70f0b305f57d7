#include "ZGIPoint.h"

#include "ZGIShapeGeometry_p.h"

namespace {

// The cross marker: the outline of a 10 by 2.5 bar and a 2.5 by 10 bar, both
// centred on the point, in item units. Traced directly rather than as the
// union of the two bars: the same area without a boolean path operation on
// every move.
QPainterPath crossMarker(const QPointF &point)
{
    constexpr double arm = 5.0;
    constexpr double half = 1.25;
    const double x = point.x();
    const double y = point.y();
    // From the left end round clockwise, as the union of the bars runs, so
    // that dashes fall where they did.
    const QPointF outline[] = {
        {x - arm, y - half}, {x - half, y - half}, {x - half, y - arm}, {x + half, y - arm},
        {x + half, y - half}, {x + arm, y - half}, {x + arm, y + half}, {x + half, y + half},
        {x + half, y + arm}, {x - half, y + arm}, {x - half, y + half}, {x - arm, y + half},
    };
    QPainterPath marker;
    marker.moveTo(outline[0]);
    for (size_t i = 1; i < sizeof(outline) / sizeof(outline[0]); ++i)
        marker.lineTo(outline[i]);
    marker.closeSubpath();
    return marker;
}

} // namespace

ZGIPoint::ZGIPoint(QSharedPointer<ZMeasurementPoint> measurement)
    : ZGItemBase<ZMeasurementPoint, IPH_QGraphicsPathItem>(measurement)
    , m_cursor(this, this, QCursor(Qt::OpenHandCursor), QCursor(Qt::ClosedHandCursor))
{
    ZMeasurementPoint *m = measurement.data();
    m_pointConnection = QObject::connect(m, &ZMeasurementPoint::pointChanged, m,
                                         [this](const QPointF &point) {
                                             setMarker(point);
                                             setBrush(this->measurement()->brush());
                                         },
                                         Qt::DirectConnection);
    connectPenAndBrush(
        m_penChangedConnection,
        [this](const QPen &pen) {
            updatePenFromMeasurement(pen);
            setPen(pen);
            refreshBoundingRect();
            update();
        },
        &m_brushChangedConnection,
        [this] {
            setBrush(this->measurement()->brush());
            update();
        });

    m_penWidthConnection = QObject::connect(m, &ZMeasurement::penWidthFChanged, m,
                                            [this] {
                                                updatePenFromMeasurement(this->measurement()->pen());
                                                refreshBoundingRect();
                                            },
                                            Qt::DirectConnection);
    updatePenFromMeasurement(m->pen());
    setMarker(m->point());
}

ZGIPoint::~ZGIPoint() = default;

QRectF ZGIPoint::calculateBoundingRect() const
{
    using namespace ZGIShapeGeometry;
    // The point with room for the selection look, wide enough for the marker
    // stroked with a wide pen.
    return unite(finiteRect(ZGItemBase::calculateBoundingRect()), strokedBounds(path(), pen()));
}

void ZGIPoint::updatePenFromMeasurement(const QPen &pen)
{
    setBrush(measurement()->brush());
    setPen(pen);
}

void ZGIPoint::setMarker(const QPointF &point)
{
    // A point that is not finite has no marker.
    setPath(ZGIShapeGeometry::isFinite(point) ? crossMarker(point) : QPainterPath());
    refreshBoundingRect();
}
