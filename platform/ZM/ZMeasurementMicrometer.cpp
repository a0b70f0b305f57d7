/*
 * Derives the ticks of a scale bar from the segment's line and the notch size on each call, so no
 * stored ticks can go stale.
 */
#include "ZMeasurementMicrometer.h"

ZMeasurementMicrometer::ZMeasurementMicrometer() : ZClassHasNotches(ZM::Tick, ZM::Tick, 10.0) {}

ZMeasurementMicrometer::~ZMeasurementMicrometer() = default;

QList<ZMeasurementMicrometer::Edge> ZMeasurementMicrometer::edges() const
{
    QList<Edge> result;
    const QLineF l = line();
    const double length = l.length();
    // Written as a negation so that a NaN length is turned away too.
    if (!(length > 0.0) || !qIsFinite(length) || notchSize() <= 0.0)
        return result;
    const QPointF dir = (l.p2() - l.p1()) / length;
    const QPointF normal(-dir.y(), dir.x());
    constexpr int ticks = 10;
    for (int i = 0; i <= ticks; ++i) {
        const double position = double(i) / ticks;
        const bool major = i == 0 || i == ticks || i == ticks / 2;
        const QPointF at = l.pointAt(position);
        // Half a tick lies on each side of the line: with notchSize() 10, a major tick reaches out
        // 5 and a minor one 2.5.
        const QPointF half = normal * ((major ? notchSize() : notchSize() / 2.0) / 2.0);
        result.append(Edge{QLineF(at - half, at + half), position});
    }
    return result;
}

void ZMeasurementMicrometer::notchGeometryChanged()
{
    emit geometryUpdated();
}
