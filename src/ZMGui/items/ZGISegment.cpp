#include "ZGISegment.h"

ZGISegment::ZGISegment(QSharedPointer<ZMeasurementSegment> measurement)
    : ZGItemBase<ZMeasurementSegment, IPH_QGraphicsPathItem>(measurement)
    , m_cursor(this, this, QCursor(Qt::OpenHandCursor), QCursor(Qt::ClosedHandCursor))
{
    ZMeasurementSegment *m = measurement.data();
    connectPenAndBrush(m_penChangedConnection, [this](const QPen &pen) { setPen(pen); });
    m_lineConnection = QObject::connect(m, &ZMeasurementSegment::lineChanged, m,
                                        [this](const QLineF &line) { drawLine(line); }, Qt::DirectConnection);
    setPen(m->pen());
    drawLine(m->line());
}

ZGISegment::~ZGISegment() = default;

// Each line runs towards the end it stands for: a segment from (0,0) to (10,0) gives (10,0)-(0,0)
// first, then (0,0)-(10,0).
QList<QLineF> ZGISegment::endLines() const
{
    const QLineF line = measurement()->line();
    return {QLineF(line.p2(), line.p1()), line};
}

void ZGISegment::drawLine(const QLineF &line)
{
    QPainterPath path;
    path.moveTo(line.p1());
    path.lineTo(line.p2());
    setPath(path);
    // The bounds follow the measurement's rectangle.
    refreshBoundingRect();
}
