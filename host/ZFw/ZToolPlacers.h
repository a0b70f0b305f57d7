#pragma once

#include "zfw_global.h"

#include <QtCore/QSharedPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

class ZGIPlacerBase;
class ZMeasurement;

// Which placer places a measurement of which class. A tool can be placed
// only when its measurement class has a placer here.
class ZFW_EXPORT ZToolPlacers
{
public:
    // The placer for the measurement (of the class its meta-object names),
    // not yet in a scene; null when the class has no placer.
    static ZGIPlacerBase *create(const QSharedPointer<ZMeasurement> &measurement);
    static bool canPlace(const QString &className);
    static QStringList classNames();

    ZToolPlacers() = delete;
};
