#pragma once

#include "zmgui_global.h"

#include <QtCore/QStringList>

class ZMeasurementFactory;

namespace ZM {

// Registers every measurement tool of the library in the registry under its
// measurement class name: the 19 standard tools in table order, then the
// group, micrometer, simple-text and text tools. A later registration under
// the same name replaces an earlier one.
ZMGUI_EXPORT void registerMeasurementTools(ZMeasurementFactory &registry);

// The class names registerMeasurementTools registers, in its order.
ZMGUI_EXPORT QStringList measurementToolClassNames();

} // namespace ZM
