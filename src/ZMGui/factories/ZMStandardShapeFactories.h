#pragma once

#include "zmgui_global.h"

#include <QtCore/QList>
#include <QtCore/QSharedPointer>
#include <QtCore/QStringList>

class ZMeasurementAbstractFactory;

namespace ZM {

// The factories of the 19 standard measurement tools, in the order of the
// tool table, made anew on every call; captions and legend templates follow
// the translation installed at the time of the call. Their view settings
// exist once the host registers them (ZMeasurementFactory::set).
ZMGUI_EXPORT QList<QSharedPointer<ZMeasurementAbstractFactory>> standardShapeFactories();

// The measurement class names under which the host registers those
// factories, in the same order.
ZMGUI_EXPORT QStringList standardShapeClassNames();

} // namespace ZM
