#include "ZGISegmentWithNotches.h"

#include <ZMGeometryUtils.h>

class ZGISegmentWithNotchesPrivate
{
public:
    ZConnection<QMetaObject::Connection> lineConnection;
    ZConnection<QMetaObject::Connection> penConnection;
    ZConnection<QMetaObject::Connection> beginNotchConnection;
    ZConnection<QMetaObject::Connection> endNotchConnection;
    ZConnection<QMetaObject::Connection> notchSizeConnection;
    QPainterPath endNotch;
    QPainterPath beginNotch;
};

ZGISegmentWithNotches::ZGISegmentWithNotches(QSharedPointer<ZMeasurementSegmentWithNotches> measurement)
    : ZGItemBase<ZMeasurementSegmentWithNotches, IPH_QGraphicsPathItem>(measurement)
    , d_ptr(new ZGISegmentWithNotchesPrivate)
    , m_cursor(this, this, QCursor(Qt::OpenHandCursor), QCursor(Qt::ClosedHandCursor))
{
    Q_D(ZGISegmentWithNotches);
    using Kind = ZMeasurementSegmentWithNotches;
    Kind *m = measurement.data();
    d->beginNotchConnection = QObject::connect(m, &Kind::beginNotchChanged, m, [this] { redrawLine(); },
                                               Qt::DirectConnection);
    d->endNotchConnection = QObject::connect(m, &Kind::endNotchChanged, m, [this] { redrawLine(); },
                                             Qt::DirectConnection);
    d->notchSizeConnection = QObject::connect(m, &Kind::notchSizeChanged, m, [this] { redrawLine(); },
                                              Qt::DirectConnection);
    connectPenAndBrush(d->penConnection, [this](const QPen &pen) { setPen(pen); });
    d->lineConnection = QObject::connect(m, &ZMeasurementSegment::lineChanged, m, [this] { redrawLine(); },
                                         Qt::DirectConnection);
    setPen(m->pen());
    redrawLine();
}

ZGISegmentWithNotches::~ZGISegmentWithNotches() = default;

// The reversed line comes first and stands for the beginning: for (2,0)-(8,0) the first entry
// points from (8,0) to (2,0).
QList<QLineF> ZGISegmentWithNotches::endLines() const
{
    const QLineF line = measurement()->line();
    return {QLineF(line.p2(), line.p1()), line};
}

QPainterPath ZGISegmentWithNotches::notchPath() const
{
    Q_D(const ZGISegmentWithNotches);
    QPainterPath notches = d->endNotch;
    notches.addPath(d->beginNotch);
    return notches;
}

QRectF ZGISegmentWithNotches::calculateBoundingRect() const
{
    QPainterPath all = path();
    all.addPath(notchPath());
    // The selection halo widens the bounds beyond the fixed 10 units: a halo margin of 4 gives 14
    // on each side, so a width of 100 becomes 128.
    const double margin = 10 + ZM::selectionHaloMargin(measurementBase());
    return all.boundingRect().normalized().adjusted(-margin, -margin, margin, margin);
}

void ZGISegmentWithNotches::redrawLine()
{
    Q_D(ZGISegmentWithNotches);
    const QSharedPointer<ZMeasurementSegmentWithNotches> m = measurement();
    const QLineF line = m->line();
    QPainterPath path;
    path.moveTo(line.p1());
    path.lineTo(line.p2());

    // Cleared first, so a segment that shrinks to length 0 loses the outlines of its former line.
    d->endNotch = QPainterPath();
    d->beginNotch = QPainterPath();
    // A segment of length 0 gets no notches (a NaN length does get them).
    if (line.length() != 0) {
        d->endNotch = ZMGeometryUtils::getNotch(line, m->endNotch(), m->notchSize(), path);
        d->beginNotch = ZMGeometryUtils::getNotch(QLineF(line.p2(), line.p1()), m->beginNotch(),
                                                  m->notchSize(), path);
    }
    setPath(path);
    // The notches take part in the bounds even when the line stays the same.
    refreshBoundingRect();
    // Asks for a repaint explicitly, since a change of notch alone leaves the two-point line as it
    // was.
    update();
}
