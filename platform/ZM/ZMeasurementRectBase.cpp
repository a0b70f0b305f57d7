/*
 * Keeps a rectangle, its angle and its turning point in one core value and derives the corners,
 * bounds and legend numbers from it. The single setters copy the core, change one field and pass
 * it to the virtual setCore(), as do applyTransform() and setGeometryState(), so an override of
 * setCore() sees those changes too. assignCore() does the comparing, storing and signalling.
 */
#include "ZMeasurementRectBase.h"

#include "ZMExact_p.h"
#include "ZMValue_p.h"

#include <QtCore/QtMath>

#include <cmath>

ZMeasurementRectBase::ZMeasurementRectBase()
{
    qRegisterMetaType<ZMRectCore>();
}

ZMeasurementRectBase::~ZMeasurementRectBase() = default;

QRectF ZMeasurementRectBase::rect() const
{
    return m_core.rect;
}

double ZMeasurementRectBase::angle() const
{
    return m_core.angle;
}

QPointF ZMeasurementRectBase::transformOriginPoint() const
{
    return m_core.transformOriginPoint;
}

ZMRectCore ZMeasurementRectBase::core() const
{
    return m_core;
}

QTransform ZMeasurementRectBase::transform() const
{
    // QTransform applies the last call first: a point is moved by -o, turned, then moved back.
    // Qt's positive rotation is clockwise on screen, hence the minus: with angle 90 about (0, 0),
    // the point (10, 0) goes to (0, -10), straight up.
    const QPointF o = m_core.transformOriginPoint;
    QTransform t;
    t.translate(o.x(), o.y());
    t.rotate(-m_core.angle);
    t.translate(-o.x(), -o.y());
    return t;
}

QPolygonF ZMeasurementRectBase::polygon() const
{
    // QPolygonF made from a rectangle is closed: five points, the last repeating the first.
    return transform().map(QPolygonF(m_core.rect.normalized()));
}

void ZMeasurementRectBase::setRect(const QRectF &rect)
{
    ZMRectCore c = m_core;
    c.rect = rect;
    setCore(c);
}

void ZMeasurementRectBase::setAngle(double angle)
{
    ZMRectCore c = m_core;
    c.angle = angle;
    setCore(c);
}

void ZMeasurementRectBase::setTransformOriginPoint(const QPointF &origin)
{
    ZMRectCore c = m_core;
    c.transformOriginPoint = origin;
    setCore(c);
}

void ZMeasurementRectBase::setCore(const ZMRectCore &core)
{
    assignCore(core);
}

bool ZMeasurementRectBase::assignCore(const ZMRectCore &core, bool finish)
{
    ZMRectCore c = core;
    // NaN compares unequal even to itself, so a stored NaN angle would count as a change on every
    // call.
    if (!std::isfinite(c.angle))
        c.angle = 0.0;
    const bool rectChange = !ZMExact::same(c.rect, m_core.rect);
    const bool angleChange = c.angle != m_core.angle;
    const bool originChange = !ZMExact::same(c.transformOriginPoint, m_core.transformOriginPoint);
    if (!rectChange && !angleChange && !originChange)
        return false;
    // The whole core is stored before the first signal, so a slot never reads a new rectangle with
    // an old angle. With finish false the caller must emit geometryUpdated() itself when this
    // returns true.
    m_core = c;
    if (rectChange)
        emit rectChanged(c.rect);
    if (angleChange)
        emit angleChanged(c.angle);
    if (originChange)
        emit transformOriginPointChanged(c.transformOriginPoint);
    if (finish)
        emit geometryUpdated();
    return true;
}

QRectF ZMeasurementRectBase::boundingRect() const
{
    return m_core.rect.normalized();
}

QRectF ZMeasurementRectBase::measurementBoundingRect() const
{
    // The upright box around the turned rectangle: a 10 by 10 square at 45 degrees gives about
    // 14.14 by 14.14.
    return transform().mapRect(m_core.rect.normalized());
}

bool ZMeasurementRectBase::hasFiniteGeometry() const
{
    // Angle and origin are left out because width, height, perimeter and area do not depend on
    // them.
    return ZMValue::finite(m_core.rect);
}

QVariant ZMeasurementRectBase::legendValue(const QString &key) const
{
    // Normalizing makes sizes positive: a width of -4 and height of 3 give perimeter 14 and area
    // 12.
    const QRectF r = m_core.rect.normalized();
    const bool finite = hasFiniteGeometry();
    if (key == QLatin1String("perimeter"))
        return ZMValue::of(finite, 2.0 * (r.width() + r.height()));
    if (key == QLatin1String("area"))
        return ZMValue::of(finite, r.width() * r.height());
    if (key == QLatin1String("width"))
        return ZMValue::of(finite, r.width());
    if (key == QLatin1String("height"))
        return ZMValue::of(finite, r.height());
    return ZMeasurement::legendValue(key);
}

void ZMeasurementRectBase::applyTransform(const QTransform &t)
{
    // Keep the rectangle rigid: the origin goes where t takes it, the
    // rectangle keeps its offset from the origin, and t's own turn is added
    // to the angle. A translation only moves rectangle and origin.
    const QPointF o = m_core.transformOriginPoint;
    const QPointF newOrigin = t.map(o);
    // atan2 gives t's clockwise turn, while angle() counts counter-clockwise: a t of rotate(30)
    // takes angle 10 to -20. Scaling in t moves the origin but leaves width and height alone.
    const double turn = -qRadiansToDegrees(std::atan2(t.m12(), t.m11()));
    ZMRectCore c = m_core;
    c.transformOriginPoint = newOrigin;
    c.rect = m_core.rect.translated(newOrigin - o);
    if (std::isfinite(turn) && turn != 0.0)
        c.angle = m_core.angle + turn;
    setCore(c);
}

QVariant ZMeasurementRectBase::geometryState() const
{
    return QVariant::fromValue(m_core);
}

void ZMeasurementRectBase::setGeometryState(const QVariant &state)
{
    // A state of an unrelated type is ignored and the geometry stays as it was.
    if (state.canConvert<ZMRectCore>())
        setCore(state.value<ZMRectCore>());
}
