/*
 * Derives radius, area and perimeter from the sides of the inherited rect, leaving other keys to
 * the base class.
 */
#include "ZMeasurementEllipse.h"

#include "ZMEllipseMath_p.h"
#include "ZMValue_p.h"

#include <QtCore/QtMath>

#include <cmath>

ZMeasurementEllipse::ZMeasurementEllipse() = default;

ZMeasurementEllipse::~ZMeasurementEllipse() = default;

ZValue ZMeasurementEllipse::radius() const
{
    const QRectF r = rect();
    return ZValue(std::max(std::abs(r.width()), std::abs(r.height())) / 2.0);
}

QVariant ZMeasurementEllipse::legendValue(const QString &key) const
{
    // Half the side lengths without sign, so a rect with negative width still works: 6 by 4 gives
    // 3 and 2, an area of about 18.85.
    const QRectF r = rect();
    const double a = std::abs(r.width()) / 2.0;
    const double b = std::abs(r.height()) / 2.0;
    // A virtual call, so a subclass can withhold values although its rect is finite, as a circle
    // set from an infinite radius does.
    const bool finite = hasFiniteGeometry();
    if (key == QLatin1String("radius"))
        return ZMValue::of(finite, radius().value());
    if (key == QLatin1String("area"))
        return ZMValue::of(finite, M_PI * a * b);
    if (key == QLatin1String("perimeter"))
        return ZMValue::of(finite, ZMEllipseMath::perimeter(a, b));
    return ZMeasurementRectBase::legendValue(key);
}
