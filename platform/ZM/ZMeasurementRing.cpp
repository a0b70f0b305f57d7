/*
 * Computes the area and width of a ring from the radii of the two circles held by
 * ZMeasurementTwoCircle. Keys it does not answer itself, such as the first radius and the centre
 * distance, go on to that base.
 */
#include "ZMeasurementRing.h"

#include "ZMValue_p.h"

#include <QtCore/QtMath>

#include <cmath>

ZMeasurementRing::ZMeasurementRing() = default;

ZMeasurementRing::ZMeasurementRing(QSharedPointer<ZMeasurementCircle> first,
                                   QSharedPointer<ZMeasurementCircle> second)
    : ZMeasurementTwoCircle(std::move(first), std::move(second))
{
}

ZMeasurementRing::~ZMeasurementRing() = default;

QVariant ZMeasurementRing::legendValue(const QString &key) const
{
    const bool finite = circle1()->hasFiniteGeometry() && circle2()->hasFiniteGeometry();
    const double r1 = circle1()->radius().value();
    const double r2 = circle2()->radius().value();
    // The factored form of r1² - r2², with the absolute value making the order of the circles
    // irrelevant: radii 5 and 3 give pi * 2 * 8, about 50.27.
    if (key == QLatin1String("area"))
        return ZMValue::of(finite, M_PI * std::abs(r1 - r2) * (r1 + r2));
    if (key == QLatin1String("width"))
        return ZMValue::of(finite, std::abs(r1 - r2));
    // The inner circle is centred on the outer one, so it is only as
    // defined as that.
    if (key == QLatin1String("radius2"))
        return ZMValue::of(finite, r2);
    return ZMeasurementTwoCircle::legendValue(key);
}
