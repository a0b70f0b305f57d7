#pragma once

#include <QtCore/QObject>

// A Qt plug-in of another kind than the framework's.
class ZFwTestWrongIid : public QObject
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "other.ZFwTestWrongIid")
};
