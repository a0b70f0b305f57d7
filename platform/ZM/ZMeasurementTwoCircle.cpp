/*
 * Combines two circles into one measurement and passes styling, selection and visibility on to
 * both. A derived kind may define the circles by points: a non-empty definingPoints() makes
 * applyTransform() and geometryState() work on those points, while an empty one makes them work on
 * the circles directly. The circles get this object as parent on first access through circle1() or
 * circle2().
 */
#include "ZMeasurementTwoCircle.h"

#include "ZMValue_p.h"

ZMeasurementTwoCircle::ZMeasurementTwoCircle()
    : ZMeasurementTwoCircle(QSharedPointer<ZMeasurementCircle>::create(),
                            QSharedPointer<ZMeasurementCircle>::create())
{
}

ZMeasurementTwoCircle::ZMeasurementTwoCircle(QSharedPointer<ZMeasurementCircle> first,
                                             QSharedPointer<ZMeasurementCircle> second)
    : m_circle1(std::move(first)), m_circle2(std::move(second))
{
    // Both pointers must be non-null, as they are used here at once. The circles start with this
    // measurement's pen and brush, and the setters below keep them in step.
    for (const auto &c : {m_circle1, m_circle2}) {
        c->setPen(pen());
        c->setBrush(brush());
    }
}

ZMeasurementTwoCircle::~ZMeasurementTwoCircle() = default;

void ZMeasurementTwoCircle::adoptParts() const
{
    // The shared pointer to this object exists only after construction, so
    // the parts learn their parent on first use.
    if (m_circle1->parent() && m_circle2->parent())
        return;
    auto *self = const_cast<ZMeasurementTwoCircle *>(this);
    const QSharedPointer<ZMeasurement> shared = self->sharedFromThis();
    // Null while no shared pointer owns this object, for instance during construction; the parts
    // then stay as they are and the next access tries again.
    if (!shared)
        return;
    m_circle1->setParent(shared);
    m_circle2->setParent(shared);
}

QSharedPointer<ZMeasurementCircle> ZMeasurementTwoCircle::circle1() const
{
    adoptParts();
    return m_circle1;
}

QSharedPointer<ZMeasurementCircle> ZMeasurementTwoCircle::circle2() const
{
    adoptParts();
    return m_circle2;
}

QRectF ZMeasurementTwoCircle::boundingRect() const
{
    // Uniting with a null rectangle adds nothing, so such a circle does not stretch the box.
    return m_circle1->boundingRect() | m_circle2->boundingRect();
}

QVariant ZMeasurementTwoCircle::legendValue(const QString &key) const
{
    // Each radius depends on its own circle alone; the distance needs both, so one circle that is
    // not finite leaves the other's radius available.
    const bool finite1 = m_circle1->hasFiniteGeometry();
    const bool finite2 = m_circle2->hasFiniteGeometry();
    if (key == QLatin1String("radius") || key == QLatin1String("radius1"))
        return ZMValue::of(finite1, m_circle1->radius().value());
    if (key == QLatin1String("radius2"))
        return ZMValue::of(finite2, m_circle2->radius().value());
    if (key == QLatin1String("distance"))
        return ZMValue::of(finite1 && finite2, QLineF(m_circle1->center(), m_circle2->center()).length());
    return ZMeasurement::legendValue(key);
}

QPolygonF ZMeasurementTwoCircle::definingPoints() const
{
    // Empty means that the kind has no points and the circles themselves are the geometry.
    return QPolygonF();
}

// A kind that returns points above must override this as well, or applyTransform() would map them
// and lose the result.
void ZMeasurementTwoCircle::setDefiningPoints(const QPolygonF &) {}

void ZMeasurementTwoCircle::applyTransform(const QTransform &t)
{
    const QPolygonF points = definingPoints();
    // This path returns before the emit at the end, so signalling the change is up to
    // setDefiningPoints().
    if (!points.isEmpty()) {
        setDefiningPoints(t.map(points));
        return;
    }
    // Plain circles: move the centres, keep the radii.
    const double r1 = m_circle1->radius().value();
    // Both radii are read before either circle moves, so slots that run on the first move cannot
    // affect the second radius.
    const double r2 = m_circle2->radius().value();
    m_circle1->setCircle(t.map(m_circle1->center()), r1);
    m_circle2->setCircle(t.map(m_circle2->center()), r2);
    emit geometryUpdated();
}

QVariant ZMeasurementTwoCircle::geometryState() const
{
    // The state has two forms, a polygon of points or a list of exactly two circle rectangles;
    // setGeometryState() tells them apart by type.
    const QPolygonF points = definingPoints();
    if (!points.isEmpty())
        return QVariant::fromValue(points);
    return QVariant::fromValue(QList<QRectF>{m_circle1->rect(), m_circle2->rect()});
}

void ZMeasurementTwoCircle::setGeometryState(const QVariant &state)
{
    // The exact type is required because QVariant may also convert other types to a polygon.
    if (state.canConvert<QPolygonF>() && state.typeId() == QMetaType::QPolygonF) {
        setDefiningPoints(state.value<QPolygonF>());
        return;
    }
    // A state of another type gives an empty list here and is dropped by the size check.
    const QList<QRectF> rects = state.value<QList<QRectF>>();
    if (rects.size() != 2)
        return;
    // Centre and radius come back from the rectangle: (0, 0) sized 10 by 10 gives centre (5, 5)
    // and radius 5.
    m_circle1->setCircle(rects.at(0).center(), rects.at(0).width() / 2.0);
    m_circle2->setCircle(rects.at(1).center(), rects.at(1).width() / 2.0);
    emit geometryUpdated();
}

void ZMeasurementTwoCircle::setSelected(bool selected)
{
    // The circles come first so that whatever the base setter sets off finds both already updated;
    // the four setters below keep the same order.
    m_circle1->setSelected(selected);
    m_circle2->setSelected(selected);
    ZMeasurement::setSelected(selected);
}

void ZMeasurementTwoCircle::setPen(const QPen &pen)
{
    m_circle1->setPen(pen);
    m_circle2->setPen(pen);
    ZMeasurement::setPen(pen);
}

void ZMeasurementTwoCircle::setBrush(const QBrush &brush)
{
    m_circle1->setBrush(brush);
    m_circle2->setBrush(brush);
    ZMeasurement::setBrush(brush);
}

void ZMeasurementTwoCircle::setOpacity(double opacity)
{
    m_circle1->setOpacity(opacity);
    m_circle2->setOpacity(opacity);
    ZMeasurement::setOpacity(opacity);
}

void ZMeasurementTwoCircle::setVisible(bool visible)
{
    m_circle1->setVisible(visible);
    m_circle2->setVisible(visible);
    ZMeasurement::setVisible(visible);
}
