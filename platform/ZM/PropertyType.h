#pragma once

#include "zm_global.h"

#include <QtCore/QByteArray>

// Ids of the measurement properties that handles and undo commands address.
// The numbers are stored by callers and must not change.
enum class PropertyType : int {
    p1 = 42,
    p2 = 43,
    p3 = 44,
    p4 = 45,
    p5 = 46,
    p6 = 47,
    a = 48,
    b = 49,
    c = 50,
    d = 51,
    angle = 53,
    center = 54,
    pointA = 55,
    pointB = 56,
    selected = 58,
    none = 60,
};

namespace ZM {
// The Qt property name behind a PropertyType; empty for none and unknown ids.
ZM_EXPORT QByteArray propertyName(PropertyType type);
} // namespace ZM
