#pragma once

#include "zm_global.h"

#include <QtCore/QObject>

namespace ZM {
Q_NAMESPACE_EXPORT(ZM_EXPORT)

// The mark drawn at an end of a line: nothing, a tick across the line, or a
// filled arrow head whose tip is the line's end.
enum NotchShape {
    NoNotch = 0,
    Tick = 1,
    Arrow = 2,
};
Q_ENUM_NS(NotchShape)

} // namespace ZM

Q_DECLARE_METATYPE(ZM::NotchShape)
