#pragma once

#include "ZClassHasNotches.h"
#include "ZMeasurementSegment.h"

#include <QtCore/QList>

// A scale bar: the segment with ticks at every tenth of its length. The end
// and middle ticks are notchSize() long, the others half of it.
class ZM_EXPORT ZMeasurementMicrometer : public ZMeasurementSegment, public ZClassHasNotches
{
    Q_OBJECT

public:
    struct Edge
    {
        QLineF line;
        // Where the tick stands along the segment, 0 at p1 to 1 at p2.
        double position = 0.0;
    };

    Q_INVOKABLE ZMeasurementMicrometer();
    ~ZMeasurementMicrometer() override;

    // The ticks, from p1 to p2; none for a zero-length segment.
    QList<Edge> edges() const;

protected:
    void notchGeometryChanged() override;
};
