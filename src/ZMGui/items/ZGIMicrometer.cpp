#include "ZGIMicrometer.h"

#include "ZGIShapeGeometry_p.h"
#include "ZGItemCursorFSM.h"

#include <ZClassHasNotchesProxy.h>

#include <memory>

class ZGIMicrometerPrivate
{
public:
    ZConnection<QMetaObject::Connection> lineConnection;
    ZConnection<QMetaObject::Connection> penConnection;
    ZConnection<QMetaObject::Connection> notchSizeConnection;
    std::unique_ptr<ZGItemCursorFSM> cursor;
};

ZGIMicrometer::ZGIMicrometer(QSharedPointer<ZMeasurementMicrometer> measurement)
    : ZGItemBase<ZMeasurementMicrometer, IPH_QGraphicsPathItem>(measurement)
    , d_ptr(new ZGIMicrometerPrivate)
{
    Q_D(ZGIMicrometer);
    d->cursor = std::make_unique<ZGItemCursorFSM>(this, this, QCursor(Qt::OpenHandCursor),
                                                  QCursor(Qt::ClosedHandCursor));
    ZMeasurementMicrometer *m = measurement.data();
    // The bounds hold the pen's width, so a pen change refreshes them.
    connectPenAndBrush(d->penConnection, [this](const QPen &pen) {
        setPen(pen);
        refreshBoundingRect();
    });
    d->lineConnection = QObject::connect(m, &ZMeasurementSegment::lineChanged, m, [this] { redraw(); },
                                         Qt::DirectConnection);
    ZClassHasNotchesProxy *proxy = m->proxy();
    d->notchSizeConnection = QObject::connect(proxy, &ZClassHasNotchesProxy::notchSizeChanged, proxy,
                                              [this] { redraw(); }, Qt::DirectConnection);
    setPen(m->pen());
    redraw();
}

ZGIMicrometer::~ZGIMicrometer() = default;

QRectF ZGIMicrometer::boundingRect() const
{
    return ZGItemBase::boundingRect();
}

QRectF ZGIMicrometer::calculateBoundingRect() const
{
    // A fixed room of 10 around the stroked path; the halo is fitted into it.
    return ZGIShapeGeometry::grown(ZGIShapeGeometry::strokedBounds(path(), pen()), 10);
}

void ZGIMicrometer::redraw()
{
    const QSharedPointer<ZMeasurementMicrometer> m = measurement();
    const QLineF line = m->line();
    QPainterPath path;
    // A scale of length 0 draws nothing, nor does one that is not finite.
    if (line.length() != 0 && ZGIShapeGeometry::isFinite(line)) {
        path.moveTo(line.p1());
        path.lineTo(line.p2());
        const QList<ZMeasurementMicrometer::Edge> edges = m->edges();
        for (const ZMeasurementMicrometer::Edge &edge : edges) {
            if (!ZGIShapeGeometry::isFinite(edge.line))
                continue;
            // The moveTo starts a new subpath, so ticks are not joined to the main line or to one
            // another.
            path.moveTo(edge.line.p1());
            path.lineTo(edge.line.p2());
        }
    }
    // Also reached with an empty path, which removes the previous drawing when the line has become
    // unusable.
    setPath(path);
    refreshBoundingRect();
}
