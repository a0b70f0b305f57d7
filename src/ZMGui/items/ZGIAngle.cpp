#include "ZGIAngle.h"

#include "ZGIShapeGeometry_p.h"

#include <ZMGeometryUtils.h>

class ZGIAnglePrivate
{
public:
    ZConnection<QMetaObject::Connection> penConnection;
    ZConnection<QMetaObject::Connection> geometryConnection;
    ZConnection<QMetaObject::Connection> notchSizeConnection;
    QPainterPath endNotch;
    QPainterPath beginNotch;
};

ZGIAngle::ZGIAngle(QSharedPointer<ZMeasurementAngle> measurement)
    : ZGItemBase<ZMeasurementAngle, IPH_QGraphicsPathItem>(measurement)
    , m_cursor(this, this, QCursor(Qt::OpenHandCursor), QCursor(Qt::ClosedHandCursor))
    , d_ptr(new ZGIAnglePrivate)
{
    Q_D(ZGIAngle);
    ZMeasurementAngle *m = measurement.data();
    connectPenAndBrush(d->penConnection, [this](const QPen &pen) {
        setPen(pen);
        refreshBoundingRect();
    });
    // A change of a notch shape ends with geometryUpdated, so it is taken up here.
    d->geometryConnection = QObject::connect(m, &ZMeasurement::geometryUpdated, m,
                                             [this] { updateAngle(); }, Qt::DirectConnection);
    d->notchSizeConnection = QObject::connect(m, &ZMeasurementAngle::notchSizeChanged, m,
                                              [this] { updateAngle(); }, Qt::DirectConnection);
    setPen(m->pen());
    updateAngle();
}

ZGIAngle::~ZGIAngle() = default;

QPainterPath ZGIAngle::notchPath() const
{
    Q_D(const ZGIAngle);
    QPainterPath notches = d->endNotch;
    notches.addPath(d->beginNotch);
    return notches;
}

QList<QLineF> ZGIAngle::endLines() const
{
    const QSharedPointer<ZMeasurementAngle> m = measurement();
    return {QLineF(m->center(), m->pointA()), QLineF(m->center(), m->pointB())};
}

QRectF ZGIAngle::calculateBoundingRect() const
{
    using namespace ZGIShapeGeometry;
    // The measurement's rectangle with room for the selection look, widened
    // where the pen or large notches reach further.
    QRectF bounds = finiteRect(ZGItemBase::calculateBoundingRect());
    const QPen pen = this->pen();
    bounds = unite(bounds, strokedBounds(path(), pen));
    bounds = unite(bounds, strokedBounds(notchPath(), pen));
    return bounds;
}

void ZGIAngle::updateAngle()
{
    using namespace ZGIShapeGeometry;
    Q_D(ZGIAngle);
    const QSharedPointer<ZMeasurementAngle> m = measurement();
    const QPointF a = m->pointA();
    const QPointF c = m->center();
    const QPointF b = m->pointB();

    QPainterPath path;
    d->endNotch = QPainterPath();
    d->beginNotch = QPainterPath();
    // A point that is not finite leaves the angle undrawn rather than feeding
    // invalid coordinates to the path and the scene index.
    if (isFinite(a) && isFinite(c) && isFinite(b)) {
        path.moveTo(a);
        path.lineTo(c);
        path.lineTo(b);
        // An arm of no length gets no notch from the geometry helper.
        d->endNotch = ZMGeometryUtils::getNotch(QLineF(c, a), m->endNotch(), m->notchSize(), path);
        d->beginNotch = ZMGeometryUtils::getNotch(QLineF(c, b), m->beginNotch(), m->notchSize(), path);
    }
    setPath(path);
    refreshBoundingRect();
}
