#include "ZGIAngle4P.h"

#include "ZGIShapeGeometry_p.h"
#include "ZGItemCursorFSM.h"

#include <QtCore/QList>

#include <memory>

namespace {

// Construction lines of the parallel case run out of sight; they are drawn
// and counted only below this length.
constexpr double maxConstructionLength = 100000.0;

// The limit itself is excluded: a line of 99999 is drawn, one of 100000 is not. A line whose two
// ends coincide is left out as well.
bool isDrawable(const QLineF &line)
{
    // A NaN length fails the comparison and so does not count either.
    return !line.isNull() && line.length() < maxConstructionLength;
}

QPen constructionPen(const QPen &measurementPen)
{
    // Starting from a copy keeps the measurement's colour; only style, cosmetic flag and width are
    // replaced.
    QPen pen = measurementPen;
    pen.setStyle(Qt::DashLine);
    pen.setCosmetic(true);
    // As the pen is cosmetic, this width does not scale with the view, so the dashes stay equally
    // thin at every zoom.
    pen.setWidthF(1.5);
    return pen;
}

} // namespace

class ZGIAngle4PPrivate
{
public:
    QList<ZConnection<QMetaObject::Connection>> connections;
    std::unique_ptr<ZGItemCursorFSM> cursor;
    // The drawable construction lines, taken from the measurement on each
    // geometry change so that paint and the bounds only read them.
    QList<QLineF> constructionLines;
};

ZGIAngle4P::ZGIAngle4P(QSharedPointer<ZMeasurementAngle4P> measurement)
    : ZGItemBase<ZMeasurementAngle4P, IPH_QGraphicsPathItem>(measurement)
    , d_ptr(new ZGIAngle4PPrivate)
{
    Q_D(ZGIAngle4P);
    d->cursor = std::make_unique<ZGItemCursorFSM>(this, this, QCursor(Qt::OpenHandCursor),
                                                  QCursor(Qt::ClosedHandCursor));
    ZMeasurementAngle4P *m = measurement.data();
    ZConnection<QMetaObject::Connection> pen;
    connectPenAndBrush(pen, [this](const QPen &p) {
        setPen(p);
        refreshBoundingRect();
    });
    ZConnection<QMetaObject::Connection> geometry = QObject::connect(
        m, &ZMeasurement::geometryUpdated, m, [this] { updatePath(); }, Qt::DirectConnection);
    setPen(m->pen());
    updatePath();
    d->connections.append(pen);
    d->connections.append(geometry);
}

ZGIAngle4P::~ZGIAngle4P() = default;

QRectF ZGIAngle4P::boundingRect() const
{
    return ZGItemBase::boundingRect();
}

QRectF ZGIAngle4P::calculateBoundingRect() const
{
    using namespace ZGIShapeGeometry;
    Q_D(const ZGIAngle4P);
    const QSharedPointer<ZMeasurementAngle4P> m = measurement();
    QRectF r = finiteRect(m->boundingRect());
    const QPen dashed = constructionPen(m->pen());
    // The dashes can run beyond the measurement's rectangle; without them in the bounds the scene
    // would not repaint those parts reliably.
    for (const QLineF &line : d->constructionLines)
        r = unite(r, strokedBounds(line, dashed));
    // The measured lines with the pen's width, which the halo follows too.
    r = unite(r, strokedBounds(path(), pen()));
    const double h = ZM::selectionHaloMargin(m.data());
    return grown(r.normalized(), h);
}

void ZGIAngle4P::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_D(const ZGIAngle4P);
    // The base paints first so that the dashes lie over the measured lines.
    ZGItemBase::paint(painter, option, widget);
    if (d->constructionLines.isEmpty())
        return;
    painter->save();
    painter->setPen(constructionPen(measurement()->pen()));
    for (const QLineF &line : d->constructionLines)
        painter->drawLines(&line, 1);
    painter->restore();
}

void ZGIAngle4P::updatePath()
{
    using namespace ZGIShapeGeometry;
    Q_D(ZGIAngle4P);
    const QSharedPointer<ZMeasurementAngle4P> m = measurement();
    QPainterPath path;
    // Each line is judged by itself: if a is not finite, a-b is left out while c-d is still drawn.
    const QLineF ab(m->a(), m->b());
    const QLineF cd(m->c(), m->d());
    if (isFinite(ab)) {
        path.moveTo(ab.p1());
        path.lineTo(ab.p2());
    }
    if (isFinite(cd)) {
        path.moveTo(cd.p1());
        path.lineTo(cd.p2());
    }
    setPath(path);

    // Emptied first, so lines of the previous geometry do not linger. If the new ones measure 300
    // and 250000, only the first is kept.
    d->constructionLines.clear();
    const ZMeasurementAngle4P::ConstructionGeometry g = m->constructionGeometry();
    for (const QLineF &line : {g.constructionLine1, g.constructionLine2}) {
        if (isDrawable(line) && isFinite(line))
            d->constructionLines.append(line);
    }
    // Has to follow both setPath and the refill of constructionLines, since calculateBoundingRect
    // reads the two.
    refreshBoundingRect();
    update();
}
