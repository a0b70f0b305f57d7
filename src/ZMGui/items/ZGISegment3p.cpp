#include "ZGISegment3p.h"

#include "ZGItemCursorFSM.h"

#include <ZMGeometryUtils.h>

#include <QtCore/QList>

#include <memory>

class ZGISegment3pPrivate
{
public:
    std::unique_ptr<ZGItemCursorFSM> cursor;
    ZConnection<QMetaObject::Connection> penConnection;
    ZConnection<QMetaObject::Connection> p1Connection;
    ZConnection<QMetaObject::Connection> p2Connection;
    ZConnection<QMetaObject::Connection> p3Connection;
    ZConnection<QMetaObject::Connection> constructionLinesConnection;
    QList<ZConnection<QMetaObject::Connection>> notchConnections;
    QPainterPath endNotch;
    QPainterPath beginNotch;
};

ZGISegment3p::ZGISegment3p(QSharedPointer<ZMeasurementSegment3p> measurement)
    : ZGItemBase<ZMeasurementSegment3p, IPH_QGraphicsPathItem>(measurement)
    , d_ptr(new ZGISegment3pPrivate)
{
    Q_D(ZGISegment3p);
    d->cursor = std::make_unique<ZGItemCursorFSM>(this, this, QCursor(Qt::OpenHandCursor),
                                                  QCursor(Qt::ClosedHandCursor));
    using Kind = ZMeasurementSegment3p;
    Kind *m = measurement.data();
    connectPenAndBrush(d->penConnection, [this](const QPen &pen) { setPen(pen); });
    d->p1Connection = QObject::connect(m, &Kind::p1Changed, m, [this] { redraw(); }, Qt::DirectConnection);
    d->p2Connection = QObject::connect(m, &Kind::p2Changed, m, [this] { redraw(); }, Qt::DirectConnection);
    d->p3Connection = QObject::connect(m, &Kind::p3Changed, m, [this] { redraw(); }, Qt::DirectConnection);
    d->constructionLinesConnection = QObject::connect(m, &Kind::constructionLinesChanged, m,
                                                      [this] { redraw(); }, Qt::DirectConnection);
    d->notchConnections.append(
        QObject::connect(m, &Kind::notchSizeChanged, m, [this] { redraw(); }, Qt::DirectConnection));
    d->notchConnections.append(
        QObject::connect(m, &Kind::beginNotchChanged, m, [this] { redraw(); }, Qt::DirectConnection));
    d->notchConnections.append(
        QObject::connect(m, &Kind::endNotchChanged, m, [this] { redraw(); }, Qt::DirectConnection));
    setPen(m->pen());
    redraw();
}

ZGISegment3p::~ZGISegment3p() = default;

QList<QLineF> ZGISegment3p::endLines() const
{
    const QLineF line = measurement()->offsetSegment();
    return {QLineF(line.p2(), line.p1()), line};
}

// Builds a new path on each call, end notch first; before redraw() has stored an outline it is
// simply empty.
QPainterPath ZGISegment3p::notchPath() const
{
    Q_D(const ZGISegment3p);
    QPainterPath notches = d->endNotch;
    notches.addPath(d->beginNotch);
    return notches;
}

// Works on the stored path and notches, so it is right only after redraw() has set all three. The
// margin is a flat 50 units a side: a drawing of 100 by 20 at (0,0) gives 200 by 120 at (-50,-50).
QRectF ZGISegment3p::calculateBoundingRect() const
{
    Q_D(const ZGISegment3p);
    QPainterPath all;
    all.addPath(path());
    all.addPath(d->endNotch);
    all.addPath(d->beginNotch);
    return all.boundingRect().adjusted(-50, -50, 50, 50);
}

void ZGISegment3p::redraw()
{
    Q_D(ZGISegment3p);
    // Announced while the old bounds are still reported.
    prepareGeometryChange();
    const QSharedPointer<ZMeasurementSegment3p> m = measurement();
    QPainterPath path;
    const QLineF line = m->offsetSegment();
    d->endNotch = ZMGeometryUtils::getNotch(line, m->endNotch(), m->notchSize(), path);
    // The begin notch gets the segment turned round, so the same function sees the beginning as
    // the second point of its line.
    d->beginNotch = ZMGeometryUtils::getNotch(QLineF(line.p2(), line.p1()), m->beginNotch(), m->notchSize(), path);

    // Each moveTo() opens a new subpath; without it the two construction lines and the segment
    // would be joined into one stroke.
    path.moveTo(m->p1());
    path.lineTo(line.p1());
    path.moveTo(m->p2());
    path.lineTo(line.p2());
    path.moveTo(line.p1());
    path.lineTo(line.p2());
    setPath(path);
    refreshBoundingRect();
    // A null rectangle means the whole item, so a changed notch is repainted even if the lines are
    // the same.
    update(QRectF());
}
