#pragma once

#include <QtCore/QObject>

// An extension IID whose object is no extension.
class ZFwTestNoInterface : public QObject
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "extensions.ZFwTestNoInterface")
};
