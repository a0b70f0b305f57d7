#pragma once

#include "zcore_global.h"

// A measured quantity. Kept as its own type so that callers compare values
// of one kind (radii, lengths) without mixing them with plain numbers.
class ZCORE_EXPORT ZValue
{
public:
    explicit ZValue(double value = 0.0);

    double value() const;

    bool operator==(const ZValue &other) const;
    bool operator!=(const ZValue &other) const;
    bool operator<(const ZValue &other) const;
    bool operator>(const ZValue &other) const;
    bool operator<=(const ZValue &other) const;
    bool operator>=(const ZValue &other) const;

private:
    double m_value;
};
