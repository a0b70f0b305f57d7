/*
 * Adds typed access to a measurement on top of a base class that knows it only as a ZMeasurement.
 * On construction toBase() converts the typed pointer for IZClassHasMeasurement first, and the
 * typed pointer itself is stored afterwards. From then on measurement() hands out copies of it,
 * and nothing in the template replaces it. The declarations at the end let including units use the
 * library's instances while knowing the measurement classes by name alone.
 */
#pragma once

#include "zmgui_global.h"

#include <IZClassHasMeasurement.h>
#include <ZMeasurement.h>

#include <QtCore/QSharedPointer>

#include <type_traits>

class ISegmentLengthDefined;

// Holds the measurement that an item, editor, placer or scene wrapper works
// on, both as the model's plain ZMeasurement (measurementBase()) and typed as
// M (measurement()). Both share the one reference count, and the holder keeps
// the measurement alive for its whole life.
template <class M>
class ZClassHasMeasurement : public IZClassHasMeasurement
{
public:
    // A null measurement is accepted and leaves the typed pointer null; toBase() then yields null
    // too.
    explicit ZClassHasMeasurement(const QSharedPointer<M> &measurement);
    ~ZClassHasMeasurement() override;

    // The result is a strong reference of its own, so a caller that keeps it can make the
    // measurement outlive the holder.
    QSharedPointer<M> measurement() const;

private:
    // Static because it runs in the constructor's initialiser list before the base exists, when no
    // member function may be called on the object.
    static QSharedPointer<ZMeasurement> toBase(const QSharedPointer<M> &measurement);

    // Kept beside the base's pointer so that measurement() needs no cast back from ZMeasurement to
    // M.
    QSharedPointer<M> m_measurement;
};

template <class M>
ZClassHasMeasurement<M>::ZClassHasMeasurement(const QSharedPointer<M> &measurement)
    : IZClassHasMeasurement(toBase(measurement))
    , m_measurement(measurement)
{
}

template <class M>
ZClassHasMeasurement<M>::~ZClassHasMeasurement() = default;

template <class M>
QSharedPointer<M> ZClassHasMeasurement<M>::measurement() const
{
    return m_measurement;
}

template <class M>
QSharedPointer<ZMeasurement> ZClassHasMeasurement<M>::toBase(const QSharedPointer<M> &measurement)
{
    // The choice is made at compile time and the other branch is not instantiated.
    // ZMeasurementRect, for example, takes the plain upcast, while ISegmentLengthDefined takes the
    // dynamic cast. That one yields null when the object is no ZMeasurement, so the base can hold
    // null although the typed pointer is set. Both casts keep the existing reference count;
    // wrapping the raw pointer anew would start a second count and delete the object twice.
    if constexpr (std::is_base_of_v<ZMeasurement, M>)
        return qSharedPointerCast<ZMeasurement>(measurement);
    else // interfaces such as ISegmentLengthDefined: only when the object is a measurement
        return qSharedPointerDynamicCast<ZMeasurement>(measurement);
}

// Instances exported by this library, one per measurement kind that its items,
// editors, placers and wrappers hold, and the length interface.
class ZMeasurementAngle4P;
// Names are enough here, because the extern declarations below do not instantiate the member
// functions.
class ZMeasurementAngle;
class ZMeasurementArc;
class ZMeasurementCircle2p2;
class ZMeasurementCircle2p;
class ZMeasurementCircle3p2;
class ZMeasurementCircle3p;
class ZMeasurementCircleInside2p;
class ZMeasurementCircleInside3p;
class ZMeasurementEllipse3p;
class ZMeasurementEllipse;
class ZMeasurementGroup;
class ZMeasurementMicrometer;
class ZMeasurementParallel;
class ZMeasurementPoint;
class ZMeasurementPointsList;
class ZMeasurementPolyLine;
class ZMeasurementPolyLineWithNotches;
class ZMeasurementPolygon;
class ZMeasurementRect;
class ZMeasurementRectBase;
class ZMeasurementRing;
class ZMeasurementSegment3p;
class ZMeasurementSegment;
class ZMeasurementSegmentWithNotches;
class ZMeasurementText;
class ZMeasurementTextBase;
class ZMeasurementTextSimple;

// The export attribute has to stand on these declarations, as the definitions in the .cpp carry
// none. A kind missing from this list would be instantiated in each unit that uses it, and that
// unit would need the complete measurement class for toBase().
extern template class ZMGUI_EXPORT ZClassHasMeasurement<ZMeasurementAngle>;
extern template class ZMGUI_EXPORT ZClassHasMeasurement<ZMeasurementAngle4P>;
extern template class ZMGUI_EXPORT ZClassHasMeasurement<ZMeasurementArc>;
extern template class ZMGUI_EXPORT ZClassHasMeasurement<ZMeasurementCircle2p>;
extern template class ZMGUI_EXPORT ZClassHasMeasurement<ZMeasurementCircle2p2>;
extern template class ZMGUI_EXPORT ZClassHasMeasurement<ZMeasurementCircle3p>;
extern template class ZMGUI_EXPORT ZClassHasMeasurement<ZMeasurementCircle3p2>;
extern template class ZMGUI_EXPORT ZClassHasMeasurement<ZMeasurementCircleInside2p>;
extern template class ZMGUI_EXPORT ZClassHasMeasurement<ZMeasurementCircleInside3p>;
extern template class ZMGUI_EXPORT ZClassHasMeasurement<ZMeasurementEllipse>;
extern template class ZMGUI_EXPORT ZClassHasMeasurement<ZMeasurementEllipse3p>;
extern template class ZMGUI_EXPORT ZClassHasMeasurement<ZMeasurementGroup>;
extern template class ZMGUI_EXPORT ZClassHasMeasurement<ZMeasurementMicrometer>;
extern template class ZMGUI_EXPORT ZClassHasMeasurement<ZMeasurementParallel>;
extern template class ZMGUI_EXPORT ZClassHasMeasurement<ZMeasurementPoint>;
extern template class ZMGUI_EXPORT ZClassHasMeasurement<ZMeasurementPointsList>;
extern template class ZMGUI_EXPORT ZClassHasMeasurement<ZMeasurementPolyLine>;
extern template class ZMGUI_EXPORT ZClassHasMeasurement<ZMeasurementPolyLineWithNotches>;
extern template class ZMGUI_EXPORT ZClassHasMeasurement<ZMeasurementPolygon>;
extern template class ZMGUI_EXPORT ZClassHasMeasurement<ZMeasurementRect>;
extern template class ZMGUI_EXPORT ZClassHasMeasurement<ZMeasurementRectBase>;
extern template class ZMGUI_EXPORT ZClassHasMeasurement<ZMeasurementRing>;
extern template class ZMGUI_EXPORT ZClassHasMeasurement<ZMeasurementSegment>;
extern template class ZMGUI_EXPORT ZClassHasMeasurement<ZMeasurementSegment3p>;
extern template class ZMGUI_EXPORT ZClassHasMeasurement<ZMeasurementSegmentWithNotches>;
extern template class ZMGUI_EXPORT ZClassHasMeasurement<ZMeasurementText>;
extern template class ZMGUI_EXPORT ZClassHasMeasurement<ZMeasurementTextBase>;
extern template class ZMGUI_EXPORT ZClassHasMeasurement<ZMeasurementTextSimple>;
extern template class ZMGUI_EXPORT ZClassHasMeasurement<ISegmentLengthDefined>;
