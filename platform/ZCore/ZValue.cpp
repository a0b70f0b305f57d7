/*
 * Wraps a double and compares it; the other comparisons are derived from == and <.
 */
#include "ZValue.h"

ZValue::ZValue(double value) : m_value(value) {}

double ZValue::value() const
{
    return m_value;
}

bool ZValue::operator==(const ZValue &other) const
{
    // Exact, without tolerance: values computed as 0.1 + 0.2 and 0.3 differ.
    return m_value == other.m_value;
}

bool ZValue::operator!=(const ZValue &other) const
{
    return !(*this == other);
}

bool ZValue::operator<(const ZValue &other) const
{
    return m_value < other.m_value;
}

bool ZValue::operator>(const ZValue &other) const
{
    return other < *this;
}

bool ZValue::operator<=(const ZValue &other) const
{
    return !(other < *this);
}

bool ZValue::operator>=(const ZValue &other) const
{
    return !(*this < other);
}
