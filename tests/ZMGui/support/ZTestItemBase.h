#pragma once

#include <IZGItemBase.h>

// The item interface for test items that follow nothing of a measurement:
// every "use measurement ..." answer is no and its setter does nothing.
class ZTestItemBase : public IZGItemBase
{
public:
    bool useMeasurementOpacity() const override { return false; }
    void setUseMeasurementOpacity(bool) override {}
    bool useMeasurementZValue() const override { return false; }
    void setUseMeasurementZValue(bool) override {}
    bool useMeasurementVisibility() const override { return false; }
    void setUseMeasurementVisibility(bool) override {}
    bool useMeasurementSelection() const override { return false; }
    void setUseMeasurementSelection(bool) override {}
};
