#include "ZGIRectWithoutRotation.h"

#include "ZGIShapeGeometry_p.h"

ZGIRectWithoutRotation::ZGIRectWithoutRotation(QSharedPointer<ZMeasurementRectBase> measurement)
    : ZGItemBase<ZMeasurementRectBase, IPH_QGraphicsRectItem>(measurement)
    , m_cursor(this, this, QCursor(Qt::OpenHandCursor), QCursor(Qt::ClosedHandCursor))
{
    using Kind = ZMeasurementRectBase;
    Kind *m = measurement.data();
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
    // The transform origin and the angle are neither read nor followed.
    setPen(m->pen());
    setBrush(m->brush());
    setMeasurementRect(m->rect());
}

ZGIRectWithoutRotation::~ZGIRectWithoutRotation() = default;

QRectF ZGIRectWithoutRotation::boundingRect() const
{
    return ZGItemBase::boundingRect();
}

QPainterPath ZGIRectWithoutRotation::shape() const
{
    return ZGItemBase::shape();
}

void ZGIRectWithoutRotation::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    ZGItemBase::paint(painter, option, widget);
}

QRectF ZGIRectWithoutRotation::calculateBoundingRect() const
{
    // Built from the item's rectangle and pen alone; the measurement's own bounding rectangle is
    // not asked for.
    return ZGIShapeGeometry::grown(QGraphicsRectItem::boundingRect(), 50);
}

void ZGIRectWithoutRotation::setMeasurementRect(const QRectF &rect)
{
    // The change is announced before setRect() and the bounds are refreshed after it, since they
    // are worked out from the new rectangle.
    prepareGeometryChange();
    setRect(ZGIShapeGeometry::finiteRect(rect.normalized()));
    refreshBoundingRect();
    update();
}
