#pragma once

#include "ZClassHasNotches.h"
#include "ZMeasurementSegment.h"

// A segment with a mark at each end; ticks of size 10 by default.
class ZM_EXPORT ZMeasurementSegmentWithNotches : public ZMeasurementSegment, public ZClassHasNotches
{
    Q_OBJECT

public:
    Q_INVOKABLE ZMeasurementSegmentWithNotches();
    ~ZMeasurementSegmentWithNotches() override;

Q_SIGNALS:
    void beginNotchChanged(ZM::NotchShape shape);
    void endNotchChanged(ZM::NotchShape shape);
    void notchSizeChanged(int size);

protected:
    void notchChanged(Notch which) override;
    void notchGeometryChanged() override;
};
