/*
 * Measures the opening between two arms that start at a common centre. Single-point setters,
 * transforms and state restoring all go through setPoints(), which stores the three points before
 * it emits anything, so a slot sees a consistent angle. The notch hooks are turned into this
 * class's signals here.
 */
#include "ZMeasurementAngle.h"

#include "ZMExact_p.h"
#include "ZMValue_p.h"

#include <QtGui/QPolygonF>

#include <cmath>

ZMeasurementAngle::ZMeasurementAngle() = default;

ZMeasurementAngle::~ZMeasurementAngle() = default;

QPointF ZMeasurementAngle::pointA() const
{
    return m_a;
}

QPointF ZMeasurementAngle::center() const
{
    return m_center;
}

QPointF ZMeasurementAngle::pointB() const
{
    return m_b;
}

double ZMeasurementAngle::value() const
{
    if (!ZMValue::finite({m_a, m_center, m_b}))
        return std::nan("");
    const QLineF armA(m_center, m_a);
    const QLineF armB(m_center, m_b);
    // An arm without length has no direction, so there is no angle to take.
    if (!(armA.length() > 0.0) || !(armB.length() > 0.0))
        return 0.0;
    const double a = armA.angleTo(armB); // [0, 360)
    // angleTo() runs counter-clockwise and can give the reflex angle. With the centre at (0, 0), a
    // at (1, 0) and b at (0, 1), it gives 270 because y points down, and the result is 90.
    // Swapping a and b gives 90 as well.
    return a > 180.0 ? 360.0 - a : a;
}

void ZMeasurementAngle::setPointA(const QPointF &p)
{
    setPoints(p, m_center, m_b);
}

void ZMeasurementAngle::setCenter(const QPointF &p)
{
    setPoints(m_a, p, m_b);
}

void ZMeasurementAngle::setPointB(const QPointF &p)
{
    setPoints(m_a, m_center, p);
}

void ZMeasurementAngle::setPoints(const QPointF &a, const QPointF &center, const QPointF &b)
{
    // The flags must be worked out before the members are overwritten, as they decide which point
    // signals are sent below.
    const bool ca = !ZMExact::same(a, m_a);
    const bool cc = !ZMExact::same(center, m_center);
    const bool cb = !ZMExact::same(b, m_b);
    if (!ca && !cc && !cb)
        return;
    m_a = a;
    m_center = center;
    m_b = b;
    if (ca)
        emit pointAChanged(a);
    if (cc)
        emit centerChanged(center);
    if (cb)
        emit pointBChanged(b);
    // Sent once, after the point signals, however many of the points moved.
    emit geometryUpdated();
}

QRectF ZMeasurementAngle::boundingRect() const
{
    return ZMExact::pointsRect({m_a, m_center, m_b});
}

QPointF ZMeasurementAngle::anchorPoint() const
{
    return m_center;
}

QVariant ZMeasurementAngle::legendValue(const QString &key) const
{
    if (key == QLatin1String("angle"))
        return ZMValue::of(value());
    return ZMeasurement::legendValue(key);
}

void ZMeasurementAngle::applyTransform(const QTransform &t)
{
    // Maps the three points first and sets them together, so listeners get one geometryUpdated()
    // and no half-transformed angle.
    setPoints(t.map(m_a), t.map(m_center), t.map(m_b));
}

QVariant ZMeasurementAngle::geometryState() const
{
    // The order a, centre, b is the one setGeometryState() reads back.
    return QVariant::fromValue(QPolygonF({m_a, m_center, m_b}));
}

void ZMeasurementAngle::setGeometryState(const QVariant &state)
{
    const QPolygonF p = state.value<QPolygonF>();
    // A value that holds no polygon converts to an empty one, so it is ignored and the present
    // geometry stays.
    if (p.size() == 3)
        setPoints(p.at(0), p.at(1), p.at(2));
}

void ZMeasurementAngle::notchChanged(Notch which)
{
    switch (which) {
    case Notch::Begin: emit beginNotchChanged(beginNotch()); break;
    case Notch::End: emit endNotchChanged(endNotch()); break;
    case Notch::Size: emit notchSizeChanged(notchSizeAsInt()); break;
    }
}

void ZMeasurementAngle::notchGeometryChanged()
{
    emit geometryUpdated();
}
