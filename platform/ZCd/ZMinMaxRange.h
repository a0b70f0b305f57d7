/*
 * Holds three numbers exactly as given, without checking their order, and compares them member by
 * member.
 */
#pragma once

#include <QtCore/QMetaType>

// The range of a numeric device property: minimum, maximum and step.
template <typename T>
class ZMinMaxRange
{
public:
    ZMinMaxRange() = default;
    ZMinMaxRange(T min, T max, T step) : m_min(min), m_max(max), m_step(step) {}

    T minValue() const { return m_min; }
    T maxValue() const { return m_max; }
    T step() const { return m_step; }

    friend bool operator==(const ZMinMaxRange &a, const ZMinMaxRange &b)
    {
        return a.m_min == b.m_min && a.m_max == b.m_max && a.m_step == b.m_step;
    }
    friend bool operator!=(const ZMinMaxRange &a, const ZMinMaxRange &b) { return !(a == b); }

private:
    // A default range is all zeros, the same as QVariant::value() returns for a variant of another
    // type.
    T m_min = T();
    T m_max = T();
    T m_step = T();
};

// Needed for these two instantiations to travel inside a QVariant.
Q_DECLARE_METATYPE(ZMinMaxRange<int>)
Q_DECLARE_METATYPE(ZMinMaxRange<double>)
