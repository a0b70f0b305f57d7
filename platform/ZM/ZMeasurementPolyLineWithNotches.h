#pragma once

#include "ZClassHasNotches.h"
#include "ZMeasurementPolyLine.h"

// A polyline with a mark at its first and its last point.
class ZM_EXPORT ZMeasurementPolyLineWithNotches : public ZMeasurementPolyLine, public ZClassHasNotches
{
    Q_OBJECT

public:
    Q_INVOKABLE ZMeasurementPolyLineWithNotches();
    ~ZMeasurementPolyLineWithNotches() override;

Q_SIGNALS:
    void beginNotchChanged(ZM::NotchShape shape);
    void endNotchChanged(ZM::NotchShape shape);
    void notchSizeChanged(int size);

protected:
    void notchChanged(Notch which) override;
    void notchGeometryChanged() override;
};
