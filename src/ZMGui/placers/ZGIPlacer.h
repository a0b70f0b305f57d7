/*
 * Joins the untyped placer base with a typed holder of the same measurement, so that derived
 * placers work on their own kind without casts. The template bodies stand here, but the listed
 * kinds are instantiated in one source file only.
 */
#pragma once

#include "ZClassHasMeasurement.h"
#include "ZGIPlacerBase.h"
#include "zmgui_global.h"

#include <limits>

// A placer over the measurement kind T: the base holds the measurement
// untyped, the holder typed (measurement()). The placer and its handles stand
// above every measurement item.
template <class T>
class ZGIPlacer : public ZGIPlacerBase, public ZClassHasMeasurement<T>
{
public:
    // The largest finite double, so no sibling item can have a higher Z value; handles are
    // children and are stacked along with the placer.
    static constexpr double editorZValue = std::numeric_limits<double>::max();

    explicit ZGIPlacer(QSharedPointer<T> measurement);
    ~ZGIPlacer() override;
};

// The pointer is copied into both bases, which then share ownership. Moving it into the first
// would leave the typed holder empty, since bases are initialised in order of declaration.
template <class T>
ZGIPlacer<T>::ZGIPlacer(QSharedPointer<T> measurement)
    : ZGIPlacerBase(qSharedPointerCast<ZMeasurement>(measurement))
    , ZClassHasMeasurement<T>(measurement)
{
    setZValue(editorZValue);
}

template <class T>
ZGIPlacer<T>::~ZGIPlacer() = default;

// Names are enough for the extern declarations below; users of a kind include its full header
// themselves.
class ZMeasurementAngle;
class ZMeasurementAngle4P;
class ZMeasurementCircle2p;
class ZMeasurementCircle2p2;
class ZMeasurementCircle3p;
class ZMeasurementCircle3p2;
class ZMeasurementCircleInside2p;
class ZMeasurementCircleInside3p;
class ZMeasurementEllipse3p;
class ZMeasurementParallel;
class ZMeasurementPoint;
class ZMeasurementPointsList;
class ZMeasurementRectBase;
class ZMeasurementSegment;
class ZMeasurementSegment3p;
class ZMeasurementText;

// Suppresses implicit instantiation in including code. A new kind needs a forward declaration and
// a line here, plus its instantiation in the source file.
extern template class ZMGUI_EXPORT ZGIPlacer<ZMeasurementAngle>;
extern template class ZMGUI_EXPORT ZGIPlacer<ZMeasurementAngle4P>;
extern template class ZMGUI_EXPORT ZGIPlacer<ZMeasurementCircle2p>;
extern template class ZMGUI_EXPORT ZGIPlacer<ZMeasurementCircle2p2>;
extern template class ZMGUI_EXPORT ZGIPlacer<ZMeasurementCircle3p>;
extern template class ZMGUI_EXPORT ZGIPlacer<ZMeasurementCircle3p2>;
extern template class ZMGUI_EXPORT ZGIPlacer<ZMeasurementCircleInside2p>;
extern template class ZMGUI_EXPORT ZGIPlacer<ZMeasurementCircleInside3p>;
extern template class ZMGUI_EXPORT ZGIPlacer<ZMeasurementEllipse3p>;
extern template class ZMGUI_EXPORT ZGIPlacer<ZMeasurementParallel>;
extern template class ZMGUI_EXPORT ZGIPlacer<ZMeasurementPoint>;
extern template class ZMGUI_EXPORT ZGIPlacer<ZMeasurementPointsList>;
extern template class ZMGUI_EXPORT ZGIPlacer<ZMeasurementRectBase>;
extern template class ZMGUI_EXPORT ZGIPlacer<ZMeasurementSegment>;
extern template class ZMGUI_EXPORT ZGIPlacer<ZMeasurementSegment3p>;
extern template class ZMGUI_EXPORT ZGIPlacer<ZMeasurementText>;
