#include "ZGIEllipse.h"

#include "ZGIShapeGeometry_p.h"

#include <cmath>

using ZGIShapeGeometry::finitePoint;
using ZGIShapeGeometry::rotationFor;

ZGIEllipse::ZGIEllipse(QSharedPointer<ZMeasurementEllipse> measurement)
    : ZGItemBase<ZMeasurementEllipse, IPH_QGraphicsEllipseItem>(measurement)
    , m_cursor(this, this, QCursor(Qt::OpenHandCursor), QCursor(Qt::ClosedHandCursor))
{
    using Kind = ZMeasurementEllipse;
    Kind *m = measurement.data();
    m_selectedConnection = QObject::connect(m, &ZMeasurement::selectedChanged, m,
                                            [this] { update(); }, Qt::DirectConnection);
    // The ellipse item's own bounds include the pen, so a pen change moves them.
    connectPenAndBrush(
        m_penChangedConnection,
        [this](const QPen &pen) {
            setPen(pen);
            refreshBoundingRect();
        },
        &m_brushChangedConnection,
        [this](const QBrush &brush) {
            if (m_brushChangeEnabled)
                setBrush(brush);
        });
    m_rectConnection = QObject::connect(m, &Kind::rectChanged, m, [this] { updateRect(); },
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
    if (m_brushChangeEnabled)
        setBrush(m->brush());
    updateRect();
    setCacheMode(QGraphicsItem::DeviceCoordinateCache);
}

ZGIEllipse::~ZGIEllipse() = default;

bool ZGIEllipse::isBrushChangeEnabled() const
{
    return m_brushChangeEnabled;
}

void ZGIEllipse::setBrushChangeEnabled(bool enabled)
{
    if (enabled == m_brushChangeEnabled)
        return;
    // This concerns the item's fill, not the measurement's brush, which stays as it is.
    m_brushChangeEnabled = enabled;
    if (!enabled)
        setBrush(QBrush(Qt::NoBrush));
}

QRectF ZGIEllipse::boundingRect() const
{
    return ZGItemBase::boundingRect();
}

// The ellipse class is named in the call because a plain boundingRect() would be the override
// above. A rectangle of 100 by 60 with a pen of width 4 gives about 104 by 64, and 204 by 164 with
// the fixed room.
QRectF ZGIEllipse::calculateBoundingRect() const
{
    // The ellipse with the pen's half width, and a fixed room that also
    // covers the selection look.
    return ZGIShapeGeometry::grown(QGraphicsEllipseItem::boundingRect(), 50);
}

void ZGIEllipse::updateRect()
{
    const QSharedPointer<ZMeasurementEllipse> m = measurement();
    // The scene must hear of the change before setRect(), and the bounds are refreshed after it,
    // from the new rectangle. A rectangle at (100, 60) with size (-40, -20) is normalized to (60,
    // 40) with size (40, 20).
    prepareGeometryChange();
    const QRectF r = m->rect().normalized();
    // A rectangle that is not finite (a degenerate construction) is drawn as
    // nothing instead of reaching the scene index.
    setRect(ZGIShapeGeometry::isFinite(r) ? r : QRectF());
    setTransformOriginPoint(finitePoint(m->transformOriginPoint()));
    setRotation(rotationFor(m->angle()));
    refreshBoundingRect();
    update(boundingRect());
}
