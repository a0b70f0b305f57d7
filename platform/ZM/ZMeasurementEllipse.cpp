#include "ZMeasurementEllipse.h"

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
    const QRectF r = rect();
    const double a = std::abs(r.width()) / 2.0;
    const double b = std::abs(r.height()) / 2.0;
    if (key == QLatin1String("radius"))
        return radius().value();
    if (key == QLatin1String("area"))
        return M_PI * a * b;
    if (key == QLatin1String("perimeter")) {
        // Ramanujan's approximation; exact for circles.
        const double h = (a + b) > 0 ? (a - b) * (a - b) / ((a + b) * (a + b)) : 0.0;
        return M_PI * (a + b) * (1.0 + 3.0 * h / (10.0 + std::sqrt(4.0 - 3.0 * h)));
    }
    return ZMeasurementRectBase::legendValue(key);
}
