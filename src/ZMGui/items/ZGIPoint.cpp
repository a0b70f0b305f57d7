#include "ZGIPoint.h"

#include "ZGIShapeGeometry_p.h"

namespace {

// The cross marker: a 10 by 2.5 bar and a 2.5 by 10 bar, both centred on the
// point, in item units.
QPainterPath crossMarker(const QPointF &point)
{
    QRectF horizontal(0, 0, 10, 2.5);
    QRectF vertical(0, 0, 2.5, 10);
    horizontal.moveCenter(point);
    vertical.moveCenter(point);
    QPainterPath h;
    h.addRect(horizontal);
    QPainterPath v;
    v.addRect(vertical);
    return h.united(v);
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
    m_brushConnection = QObject::connect(m, &ZMeasurement::brushChanged, m,
                                         [this] {
                                             setBrush(this->measurement()->brush());
                                             update();
                                         },
                                         Qt::DirectConnection);
    m_penConnection = QObject::connect(m, &ZMeasurement::penChanged, m,
                                       [this](const QPen &pen) {
                                           updatePenFromMeasurement(pen);
                                           setPen(pen);
                                           refreshBoundingRect();
                                           update();
                                       },
                                       Qt::DirectConnection);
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
