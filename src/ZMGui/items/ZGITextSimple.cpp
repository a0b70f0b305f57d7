/*
 * Paints a measurement's text as a single line and keeps the item in step with the measurement.
 * The constructor ties the measurement's signals to two reactions, a plain repaint and a relayout
 * that recomputes the bounds first, and then sets the initial rotation and bounds directly.
 * Painting and bounds both read the measurement afresh and start from the same baseline point, the
 * bottom-left corner of the normalized rectangle, so a change to one has to be matched in the
 * other.
 */
#include "ZGITextSimple.h"

#include "ZGIShapeGeometry_p.h"

#include <ZMeasurementTextSimple.h>

#include <QtGui/QFontMetricsF>

class ZGITextSimplePrivate
{
public:
    // The measurement, not the item, is the context object of these connections, so Qt by itself
    // ends them only with the measurement. Their lambdas hold the item's pointer and must not
    // outlast it.
    QList<ZConnection<QMetaObject::Connection>> connections;
};

ZGITextSimple::ZGITextSimple(QSharedPointer<ZMeasurementTextSimple> measurement)
    : ZGItemBase<ZMeasurementTextSimple, IPH_QGraphicsPathItem>(measurement)
    , d_ptr(new ZGITextSimplePrivate)
{
    Q_D(ZGITextSimple);
    ZMeasurementTextSimple *m = measurement.data();
    auto repaint = [this] { update(boundingRect()); };
    // What the painted text reads: the bounds follow it before the repaint.
    auto relayout = [this] {
        refreshBoundingRect();
        update();
    };
    d->connections << QObject::connect(m, &ZMeasurementTextSimple::textOptionChanged, m,
                                       [repaint](const QTextOption &) { repaint(); }, Qt::DirectConnection);
    d->connections << QObject::connect(m, &ZMeasurementTextBase::fontChanged, m,
                                       [relayout](const QFont &) { relayout(); }, Qt::DirectConnection);
    d->connections << QObject::connect(m, &ZMeasurementRectBase::angleChanged, m,
                                       [repaint](double) { repaint(); }, Qt::DirectConnection);
    d->connections << QObject::connect(m, &ZMeasurementRectBase::rectChanged, m,
                                       [relayout](const QRectF &) { relayout(); }, Qt::DirectConnection);
    d->connections << QObject::connect(m, &ZMeasurementText::textChanged, m,
                                       [relayout](const QString &) { relayout(); }, Qt::DirectConnection);
    // Of the handlers here this one alone carries the origin and rotation over to the item; the
    // one for angleChanged merely repaints.
    d->connections << QObject::connect(m, &ZMeasurement::geometryUpdated, m,
                                       [this, m] {
                                           if (isVisible())
                                               update(boundingRect());
                                           setTransformOriginPoint(ZGIShapeGeometry::finitePoint(m->transformOriginPoint()));
                                           setRotation(ZGIShapeGeometry::rotationFor(m->angle()));
                                       },
                                       Qt::DirectConnection);
    setTransformOriginPoint(ZGIShapeGeometry::finitePoint(m->transformOriginPoint()));
    setRotation(ZGIShapeGeometry::rotationFor(m->angle()));
    refreshBoundingRect();
}

ZGITextSimple::~ZGITextSimple()
{
    Q_D(ZGITextSimple);
    d->connections.clear();
}

QRectF ZGITextSimple::calculateBoundingRect() const
{
    const QSharedPointer<ZMeasurementTextSimple> m = measurement();
    if (!m)
        return QRectF();
    const QRectF rect = m->rect().normalized();
    QRectF bounds = rect.adjusted(-10, -10, 10, 10);
    const QString text = m->text();
    // The font metrics measure from a baseline origin at (0, 0), with y negative above it, so the
    // shift by the bottom-left corner puts the box where paint() draws. For a rectangle of 100 by
    // 20 at (0, 0) and a text box from (0, -12) to (140, 4), the shifted box ends at (140, 24); a
    // pen of width 1 pads it by 3 to (143, 27). United with the rectangle's margin, which ends at
    // (110, 30), the bounds end at (143, 30).
    if (!text.isEmpty()) {
        // Descenders and text wider than the rectangle are painted too.
        const QRectF ink = QFontMetricsF(m->font()).boundingRect(text).translated(rect.bottomLeft());
        const double pen = m->pen().widthF();
        bounds |= ink.adjusted(-pen - 2, -pen - 2, pen + 2, pen + 2);
    }
    return bounds;
}

void ZGITextSimple::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QSharedPointer<ZMeasurementTextSimple> m = measurement();
    if (!m)
        return;
    painter->save();
    painter->setFont(m->font());
    painter->setPen(m->pen());
    painter->drawText(m->rect().normalized().bottomLeft(), m->text());
    painter->restore();
}
