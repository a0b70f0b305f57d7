#include "ZGIPolylineWithNotches.h"

#include "ZGIPointListGeometry_p.h"

#include <ZMGeometryUtils.h>

class ZGIPolylineWithNotchesPrivate
{
public:
    ZConnection<QMetaObject::Connection> penConnection;
    ZConnection<QMetaObject::Connection> polylineConnection;
    ZConnection<QMetaObject::Connection> beginNotchConnection;
    ZConnection<QMetaObject::Connection> endNotchConnection;
    ZConnection<QMetaObject::Connection> notchSizeConnection;
    // Both notches are kept out of path(), which holds the chain alone, and are empty while there
    // are fewer than two usable points.
    QPainterPath beginNotch;
    QPainterPath endNotch;
};

ZGIPolylineWithNotches::ZGIPolylineWithNotches(QSharedPointer<ZMeasurementPolyLineWithNotches> measurement)
    : ZGItemBase<ZMeasurementPolyLineWithNotches, IPH_QGraphicsPathItem>(measurement)
    , d_ptr(new ZGIPolylineWithNotchesPrivate)
    , m_cursor(this, this, QCursor(Qt::OpenHandCursor), QCursor(Qt::ClosedHandCursor))
{
    Q_D(ZGIPolylineWithNotches);
    using Kind = ZMeasurementPolyLineWithNotches;
    Kind *m = measurement.data();
    d->beginNotchConnection = QObject::connect(m, &Kind::beginNotchChanged, m, [this] { redrawPolyline(); },
                                               Qt::DirectConnection);
    d->endNotchConnection = QObject::connect(m, &Kind::endNotchChanged, m, [this] { redrawPolyline(); },
                                             Qt::DirectConnection);
    d->notchSizeConnection = QObject::connect(m, &Kind::notchSizeChanged, m, [this] { redrawPolyline(); },
                                              Qt::DirectConnection);
    // The notches are drawn with the pen too, so the bounds follow it.
    connectPenAndBrush(d->penConnection, [this](const QPen &pen) {
        setPen(pen);
        refreshBoundingRect();
    });
    d->polylineConnection = QObject::connect(m, &ZMeasurementPolyLine::polylineChanged, m,
                                             [this] { redrawPolyline(); }, Qt::DirectConnection);
    setPen(m->pen());
    setBrush(QBrush());
    redrawPolyline();
}

ZGIPolylineWithNotches::~ZGIPolylineWithNotches() = default;

QPainterPath ZGIPolylineWithNotches::notchPath() const
{
    Q_D(const ZGIPolylineWithNotches);
    QPainterPath notches = d->beginNotch;
    notches.addPath(d->endNotch);
    return notches;
}

QList<QLineF> ZGIPolylineWithNotches::endLines() const
{
    // Filtered as in redrawPolyline(), so these lines match the ones the notches were built on.
    const QPolygonF p = ZGIPointListGeometry::finitePoints(measurement()->polyline());
    const qsizetype n = p.size();
    if (n < 2)
        return {};
    // Points A, B, C give the lines B to A and B to C. With only A and B the one segment is
    // returned twice, in opposite directions.
    return {QLineF(p.at(1), p.at(0)), QLineF(p.at(n - 2), p.at(n - 1))};
}

QRectF ZGIPolylineWithNotches::calculateBoundingRect() const
{
    QPainterPath all = path();
    all.addPath(notchPath());
    const double h = ZM::selectionHaloMargin(measurementBase());
    const QRectF stroked = ZGIShapeGeometry::grown(ZGIShapeGeometry::strokedBounds(all, pen()), h);
    return ZGIShapeGeometry::unite(ZGIShapeGeometry::finiteRect(ZGItemBase::calculateBoundingRect()), stroked);
}

void ZGIPolylineWithNotches::redrawPolyline()
{
    Q_D(ZGIPolylineWithNotches);
    const QSharedPointer<ZMeasurementPolyLineWithNotches> m = measurement();
    const QPolygonF p = ZGIPointListGeometry::finitePoints(m->polyline());
    const QPainterPath chain = ZGIPointListGeometry::chainOfSegments(p);

    // The notches take part in the bounds: announce the change first.
    prepareGeometryChange();
    // Cleared before the count is checked, so that a polyline shrinking to one point keeps no old
    // notch.
    d->beginNotch = QPainterPath();
    d->endNotch = QPainterPath();
    const qsizetype n = p.size();
    // One point has no direction, and p.at(n - 2) would ask for index -1.
    if (n > 1) {
        // Each line points out of the chain at its end.
        d->beginNotch = ZMGeometryUtils::getNotch(QLineF(p.at(1), p.at(0)), m->beginNotch(), m->notchSize(), chain);
        d->endNotch = ZMGeometryUtils::getNotch(QLineF(p.at(n - 2), p.at(n - 1)), m->endNotch(), m->notchSize(),
                                                chain);
    }
    // The path and both notches must be in place before the bounds are refreshed, as
    // calculateBoundingRect() reads all three.
    setPath(chain);
    refreshBoundingRect();
    // setPath() does nothing when the chain is unchanged, as after a new notch size, so the
    // repaint is asked for here.
    update();
}
