#include "ZGIRect.h"

#include "ZGIShapeGeometry_p.h"

#include <cmath>

using ZGIShapeGeometry::finitePoint;
using ZGIShapeGeometry::rotationFor;

ZGIRect::ZGIRect(QSharedPointer<ZMeasurementRectBase> measurement)
    : ZGItemBase<ZMeasurementRectBase, IPH_QGraphicsRectItem>(measurement)
    , m_cursor(this, this, QCursor(Qt::OpenHandCursor), QCursor(Qt::ClosedHandCursor))
{
    using Kind = ZMeasurementRectBase;
    Kind *m = measurement.data();
    // The rectangle item's own bounds hold half the pen width.
    connectPenAndBrush(
        m_penChangedConnection,
        [this](const QPen &pen) {
            setPen(pen);
            refreshBoundingRect();
        },
        &m_brushChangedConnection, [this](const QBrush &brush) { setBrush(brush); });
    m_rectConnection = QObject::connect(m, &Kind::rectChanged, m,
                                        [this](const QRectF &rect) { setMeasurementRect(rect); },
                                        Qt::DirectConnection);
    m_originConnection = QObject::connect(m, &Kind::transformOriginPointChanged, m,
                                          [this](const QPointF &origin) {
                                              setTransformOriginPoint(finitePoint(origin));
                                          },
                                          Qt::DirectConnection);
    m_angleConnection = QObject::connect(m, &Kind::angleChanged, m,
                                         [this](double angle) { setRotation(rotationFor(angle)); },
                                         Qt::DirectConnection);
    setPen(m->pen());
    setBrush(m->brush());
    setMeasurementRect(m->rect());
    setTransformOriginPoint(finitePoint(m->transformOriginPoint()));
    setRotation(rotationFor(m->angle()));
}

ZGIRect::~ZGIRect() = default;

QRectF ZGIRect::boundingRect() const
{
    // QGraphicsRectItem's own bounds serve only as input to calculateBoundingRect(); returning
    // them here would lose the added room.
    return ZGItemBase::boundingRect();
}

QRectF ZGIRect::calculateBoundingRect() const
{
    // A fixed room of 50 around the measurement's and the item's rectangles
    // takes the place of the selection halo's margin.
    const QRectF own = ZGIShapeGeometry::finiteRect(measurement()->boundingRect());
    // A rectangle of 100 by 40 at (0, 0) with a pen of width 2 has item bounds from (-1, -1) to
    // (101, 41). If the measurement's rectangle lies within these, the result runs from (-51, -51)
    // to (151, 91).
    return ZGIShapeGeometry::grown(ZGIShapeGeometry::unite(own, QGraphicsRectItem::boundingRect()), 50);
}

void ZGIRect::setMeasurementRect(const QRectF &rect)
{
    // Must precede setRect(), and the refresh must follow it, because calculateBoundingRect()
    // reads the item's new rectangle. Normalising turns x 10 with width -4 into x 6 with width 4.
    prepareGeometryChange();
    // A rectangle that is not finite is drawn as nothing instead of reaching
    // the scene index.
    setRect(ZGIShapeGeometry::finiteRect(rect.normalized()));
    refreshBoundingRect();
    update();
}
