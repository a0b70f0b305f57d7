#pragma once

#include <QtCore/QObject>

// A Qt plug-in that is not a device register.
class ZTestOtherPlugin : public QObject
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "test.otherplugin")

public:
    ZTestOtherPlugin() = default;
};
