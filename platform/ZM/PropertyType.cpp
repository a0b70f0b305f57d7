/*
 * Translates property ids into Qt property names through a switch; the spelling must match the
 * properties that callers address by these names.
 */
#include "PropertyType.h"

namespace ZM {

QByteArray propertyName(PropertyType type)
{
    switch (type) {
    case PropertyType::p1: return QByteArrayLiteral("p1");
    case PropertyType::p2: return QByteArrayLiteral("p2");
    case PropertyType::p3: return QByteArrayLiteral("p3");
    case PropertyType::p4: return QByteArrayLiteral("p4");
    case PropertyType::p5: return QByteArrayLiteral("p5");
    case PropertyType::p6: return QByteArrayLiteral("p6");
    case PropertyType::a: return QByteArrayLiteral("a");
    case PropertyType::b: return QByteArrayLiteral("b");
    case PropertyType::c: return QByteArrayLiteral("c");
    case PropertyType::d: return QByteArrayLiteral("d");
    case PropertyType::angle: return QByteArrayLiteral("angle");
    case PropertyType::center: return QByteArrayLiteral("center");
    case PropertyType::pointA: return QByteArrayLiteral("pointA");
    case PropertyType::pointB: return QByteArrayLiteral("pointB");
    case PropertyType::selected: return QByteArrayLiteral("selected");
    // Listed instead of a default label, so compilers can warn when a new enumerator has no case.
    case PropertyType::none: break;
    }
    // Also reached by numbers cast to the enum without an enumerator, such as 52.
    return QByteArray();
}

} // namespace ZM
