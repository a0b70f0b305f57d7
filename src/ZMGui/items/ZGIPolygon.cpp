#include "ZGIPolygon.h"

#include "ZGIPointListGeometry_p.h"

ZGIPolygon::ZGIPolygon(QSharedPointer<ZMeasurementPolygon> measurement)
    : ZGItemBase<ZMeasurementPolygon, IPH_QGraphicsPolygonItem>(measurement)
    , m_cursor(this, this, QCursor(Qt::OpenHandCursor), QCursor(Qt::ClosedHandCursor))
{
    ZMeasurementPolygon *m = measurement.data();
    connectPenAndBrush(
        m_penChangedConnection,
        [this](const QPen &pen) {
            setPen(pen);
            refreshBoundingRect();
        },
        &m_brushChangedConnection, [this](const QBrush &brush) { setBrush(brush); });

    m_polygonConnection = QObject::connect(m, &ZMeasurementPolygon::polygonChanged, m,
                                           [this](const QPolygonF &polygon) { setMeasurementPolygon(polygon); },
                                           Qt::DirectConnection);
    setPen(m->pen());
    setBrush(m->brush());
    // Areas the outline encloses more than once are filled as well.
    setFillRule(Qt::WindingFill);
    setMeasurementPolygon(m->polygon());
}

ZGIPolygon::~ZGIPolygon() = default;

QPainterPath ZGIPolygon::shape() const
{
    if (!m_shapeValid) {
        QPainterPath area;
        // The same rule as the painting: without it the centre of a star,
        // filled on screen, would take no hits.
        area.setFillRule(fillRule());
        area.addPolygon(polygon());
        area.closeSubpath();
        // Resolves self-crossings into plain outlines once, so that later hit tests reuse the
        // result.
        m_shape = area.simplified();
        m_shapeValid = true;
    }
    return m_shape;
}

ZGItemCursorFSM &ZGIPolygon::cursor()
{
    return m_cursor;
}

QRectF ZGIPolygon::calculateBoundingRect() const
{
    QPainterPath outline;
    outline.addPolygon(polygon());
    // Adds the edge from the last point back to the first, so its stroke is counted too.
    outline.closeSubpath();
    const double h = ZM::selectionHaloMargin(measurementBase());
    const QRectF stroked = ZGIShapeGeometry::grown(ZGIShapeGeometry::strokedBounds(outline, pen()), h);
    return ZGIShapeGeometry::unite(ZGIShapeGeometry::finiteRect(ZGItemBase::calculateBoundingRect()), stroked);
}

void ZGIPolygon::setMeasurementPolygon(const QPolygonF &polygon)
{
    // The flag, not an empty path, marks the area as outdated, so the empty area of a polygon
    // without points is cached as well.
    m_shapeValid = false;
    m_shape = QPainterPath();
    // Points that are not finite cannot be drawn and would poison the index.
    setPolygon(ZGIPointListGeometry::finitePoints(polygon));
    refreshBoundingRect();
}
