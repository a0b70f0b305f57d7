#pragma once

// Lengths along an ellipse with semi-axes a and b, in the angle convention
// of QPainterPath::arcTo: the angle is the ellipse's parameter, the point at
// angle t is (a cos t, -b sin t) from the centre. Computed through Carlson's
// symmetric elliptic integrals, which stay accurate for thin ellipses where
// a series or a plain quadrature would not.

#include <QtCore/QtMath>

#include <algorithm>
#include <cmath>

namespace ZMEllipseMath {

// Carlson's R_F(x, y, z); at most one argument zero.
inline double carlsonRF(double x, double y, double z)
{
    for (int i = 0; i < 100; ++i) {
        const double mu = (x + y + z) / 3.0;
        const double dx = 1.0 - x / mu;
        const double dy = 1.0 - y / mu;
        const double dz = 1.0 - z / mu;
        if (std::max({std::abs(dx), std::abs(dy), std::abs(dz)}) < 1e-4) {
            const double e2 = dx * dy - dz * dz;
            const double e3 = dx * dy * dz;
            return (1.0 - e2 / 10.0 + e3 / 14.0 + e2 * e2 / 24.0 - 3.0 * e2 * e3 / 44.0) / std::sqrt(mu);
        }
        const double sx = std::sqrt(x), sy = std::sqrt(y), sz = std::sqrt(z);
        const double lambda = sx * sy + sy * sz + sz * sx;
        x = (x + lambda) / 4.0;
        y = (y + lambda) / 4.0;
        z = (z + lambda) / 4.0;
    }
    return std::nan("");
}

// Carlson's R_D(x, y, z); x and y not both zero, z positive.
inline double carlsonRD(double x, double y, double z)
{
    double sum = 0.0;
    double factor = 1.0;
    for (int i = 0; i < 100; ++i) {
        const double mu = (x + y + 3.0 * z) / 5.0;
        const double dx = (mu - x) / mu;
        const double dy = (mu - y) / mu;
        const double dz = (mu - z) / mu;
        if (std::max({std::abs(dx), std::abs(dy), std::abs(dz)}) < 1e-4) {
            const double ea = dx * dy;
            const double eb = dz * dz;
            const double ec = ea - eb;
            const double ed = ea - 6.0 * eb;
            const double ee = ed + ec + ec;
            const double series = 1.0 + ed * (-3.0 / 14.0 + 9.0 / 88.0 * ed - 9.0 / 52.0 * dz * ee)
                + dz * (ee / 6.0 + dz * (-9.0 / 22.0 * ec + 3.0 / 26.0 * dz * ea));
            return 3.0 * sum + factor * series / (mu * std::sqrt(mu));
        }
        const double sx = std::sqrt(x), sy = std::sqrt(y), sz = std::sqrt(z);
        const double lambda = sx * sy + sy * sz + sz * sx;
        sum += factor / (sz * (z + lambda));
        factor /= 4.0;
        x = (x + lambda) / 4.0;
        y = (y + lambda) / 4.0;
        z = (z + lambda) / 4.0;
    }
    return std::nan("");
}

// The incomplete elliptic integral of the second kind E(phi | m) for phi in
// [-90, 90] degrees, with m = 1 - m1 in [0, 1]; m1 is passed separately so
// that thin ellipses keep their digits.
inline double ellipticE(double phiDegrees, double m, double m1)
{
    if (phiDegrees == 0.0)
        return 0.0;
    const bool quarter = std::abs(phiDegrees) == 90.0;
    const double s = quarter ? std::copysign(1.0, phiDegrees) : std::sin(qDegreesToRadians(phiDegrees));
    const double c = quarter ? 0.0 : std::cos(qDegreesToRadians(phiDegrees));
    if (m1 == 0.0)
        return s; // a flat ellipse: E(phi | 1) = sin(phi)
    const double x = c * c;
    const double y = x + m1 * s * s;
    return s * carlsonRF(x, y, 1.0) - m / 3.0 * s * s * s * carlsonRD(x, y, 1.0);
}

// The length from parameter 0 to parameter t (degrees) along the ellipse
// whose semi-axis a lies along the parameter's zero direction; signed like t.
inline double lengthFromZero(double a, double b, double tDegrees)
{
    // ds = sqrt(a^2 sin^2 t + b^2 cos^2 t) dt. With the larger semi-axis g
    // and the other h: ds = g sqrt(1 - m sin^2 u) du, m = 1 - (h/g)^2, where
    // u = t - 90 degrees when a is the larger, u = t when b is.
    const bool aLarger = a >= b;
    const double g = aLarger ? a : b;
    const double h = aLarger ? b : a;
    if (!(g > 0.0))
        return 0.0;
    const double ratio = h / g;
    const double m1 = ratio * ratio;
    const double m = 1.0 - m1;
    const double u = aLarger ? tDegrees - 90.0 : tDegrees;
    const double u0 = aLarger ? -90.0 : 0.0;
    // E(u + n*180deg) = E(u) + 2n E(90deg): reduce into [-90, 90] in
    // degrees, where the subtraction is exact.
    const double complete = ellipticE(90.0, m, m1);
    const auto integral = [m, m1, complete](double degrees) {
        const double n = std::round(degrees / 180.0);
        const double rest = degrees - 180.0 * n;
        return 2.0 * n * complete + ellipticE(rest, m, m1);
    };
    return g * (integral(u) - integral(u0));
}

// The length of the arc from start over span degrees (either sign); a
// circle is measured directly.
inline double arcLength(double a, double b, double startDegrees, double spanDegrees)
{
    a = std::abs(a);
    b = std::abs(b);
    if (a == b)
        return a * qDegreesToRadians(std::abs(spanDegrees));
    return std::abs(lengthFromZero(a, b, startDegrees + spanDegrees) - lengthFromZero(a, b, startDegrees));
}

// The whole ellipse's perimeter.
inline double perimeter(double a, double b)
{
    return arcLength(a, b, 0.0, 360.0);
}

} // namespace ZMEllipseMath
