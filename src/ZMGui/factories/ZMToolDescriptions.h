#pragma once

#include "zmgui_global.h"

#include <QtCore/QString>

namespace ZM {

// A tool in words: its caption and what defines the measurement as the
// tool places it ("Angle by three points", "Angle by four points"), so that
// tools of the same caption can be told apart. Translated at the call
// (context "QObject"); empty for a class name that is no tool's.
ZMGUI_EXPORT QString toolDescription(const QString &className);

} // namespace ZM
