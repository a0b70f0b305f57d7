#pragma once

// Small helpers shared by the placers of this library; not part of its
// interface.

#include <IApplicationStatusTip.h>
#include <ZMGeometryUtils.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QLineF>
#include <QtCore/QString>

#include <cmath>

namespace ZGIPlacerSupport {

// The hint of a placer, shown once through the application when it offers
// status tips; text is already translated.
inline void showStatusTip(const QString &text)
{
    if (auto *tips = dynamic_cast<IApplicationStatusTip *>(QCoreApplication::instance()))
        tips->notifyStatus(text);
}

// The end of the line from origin to pos; with Ctrl held its direction
// snapped to the 15-degree step, its length kept.
inline QPointF snapWithCtrl(const QPointF &origin, const QPointF &pos, Qt::KeyboardModifiers modifiers)
{
    QLineF line(origin, pos);
    if (modifiers.testFlag(Qt::ControlModifier))
        line.setAngle(ZMGeometryUtils::roundAngleToRotateWithCtrl(line.angle()));
    return line.p2();
}

// An angle in degrees reduced into [0, 360).
inline double normalizedDegrees(double degrees)
{
    double r = std::fmod(degrees, 360.0);
    if (r < 0)
        r += 360.0;
    return r >= 360.0 ? 0.0 : r;
}

// The points of a measurement placed by three points (P1 to P3) that are
// not placed yet wait on the last one placed: gatherFromP1 puts all three on
// point, gatherFromP2 puts P2 and P3 on it.
template <class M>
void gatherFromP1(M &measurement, const QPointF &point)
{
    measurement.setP1(point);
    measurement.setP2(point);
    measurement.setP3(point);
}

template <class M>
void gatherFromP2(M &measurement, const QPointF &point)
{
    measurement.setP2(point);
    measurement.setP3(point);
}

} // namespace ZGIPlacerSupport
