#include "ZGIPolyline.h"

#include "ZGIPointListGeometry_p.h"

ZGIPolyline::ZGIPolyline(QSharedPointer<ZMeasurementPolyLine> measurement)
    : ZGItemBase<ZMeasurementPolyLine, IPH_QGraphicsPathItem>(measurement)
    , m_cursor(this, this, QCursor(Qt::OpenHandCursor), QCursor(Qt::ClosedHandCursor))
{
    ZMeasurementPolyLine *m = measurement.data();
    connectPenAndBrush(m_penChangedConnection, [this](const QPen &pen) {
        setPen(pen);
        refreshBoundingRect();
    });
    m_polylineConnection = QObject::connect(m, &ZMeasurementPolyLine::polylineChanged, m,
                                            [this](const QPolygonF &polyline) { setPolyline(polyline); },
                                            Qt::DirectConnection);
    setPen(m->pen());
    // The brush is taken once; later brush changes only repaint (the base).
    setBrush(m->brush());
    setPolyline(m->polyline());
}

ZGIPolyline::~ZGIPolyline() = default;

QRectF ZGIPolyline::calculateBoundingRect() const
{
    // The base's room around the points, widened where the pen reaches
    // further.
    const double h = ZM::selectionHaloMargin(measurementBase());
    const QRectF stroked = ZGIShapeGeometry::grown(ZGIShapeGeometry::strokedBounds(path(), pen()), h);
    return ZGIShapeGeometry::unite(ZGIShapeGeometry::finiteRect(ZGItemBase::calculateBoundingRect()), stroked);
}

void ZGIPolyline::setPolyline(const QPolygonF &polyline)
{
    // The scene has to be told while the item still has its old extent, so this comes before
    // setPath().
    prepareGeometryChange();
    setPath(ZGIPointListGeometry::chainOfSegments(polyline));
    refreshBoundingRect();
}
