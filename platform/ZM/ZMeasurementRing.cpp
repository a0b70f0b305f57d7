#include "ZMeasurementRing.h"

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
    if (key == QLatin1String("area")) {
        const double r1 = circle1()->radius().value();
        const double r2 = circle2()->radius().value();
        return M_PI * std::abs(r1 * r1 - r2 * r2);
    }
    if (key == QLatin1String("width"))
        return std::abs(circle1()->radius().value() - circle2()->radius().value());
    return ZMeasurementTwoCircle::legendValue(key);
}
