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

} // namespace ZGIPlacerSupport
