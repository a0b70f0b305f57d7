#pragma once

#include "zmgui_global.h"

#include <QtCore/QPointer>
#include <QtCore/QSharedPointer>

class ZMeasurement;
class ZMeasurementLegendBase;
class ZMViewSettings;

namespace ZM {

// A new legend for the measured shape, in the look of the tool's view
// settings, its text the view settings' template (translated when it is one
// of the library's own). Null when there is no measurement or no view
// settings.
ZMGUI_EXPORT QSharedPointer<ZMeasurementLegendBase> makeShapeLegend(QSharedPointer<ZMeasurement> measurement,
                                                                   QPointer<ZMViewSettings> viewSettings);

} // namespace ZM
