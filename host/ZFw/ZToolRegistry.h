#pragma once

#include "zfw_global.h"

#include <QtCore/QList>
#include <QtCore/QString>

class ZMeasurementFactory;

// The application's registry of measurement tools: every tool factory of the
// measurement library, registered under its measurement class name the first
// time the registry is asked for. It lives as long as the application object.
class ZFW_EXPORT ZToolRegistry
{
public:
    struct Tool
    {
        QString className;
        QString caption;  // the tool data's translated caption
        QString description; // the caption and what defines the measurement
        bool placeable;   // a placer places it
    };

    static ZMeasurementFactory *factory();
    // The registered tools, in the order of the library's tool table, the
    // polygon after the polylines.
    static QList<Tool> tools();
    static QString caption(const QString &className);
    // "Angle by three points": the caption and what defines the measurement;
    // the caption where the tool has no description.
    static QString description(const QString &className);

    ZToolRegistry() = delete;
};
