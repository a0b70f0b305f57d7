#pragma once

#include "zfw_global.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

class QObject;
class ZPluginSetPrivate;

// The plug-ins the application has loaded. Each library's metadata is read
// and checked before any object of it is made: a file that is no plug-in,
// whose IID is not of the kind asked for, or whose IID is loaded already is
// skipped with a log line. Loaders are kept for the life of the set and
// their libraries never unloaded, since the objects they made may still be
// referenced anywhere in the application.
class ZFW_EXPORT ZPluginSet
{
public:
    struct Plugin
    {
        QString path;
        QString iid;
        QObject *instance = nullptr;
    };

    ZPluginSet();
    ~ZPluginSet();

    // Loads the libraries in the folder (in name order) whose IID begins with
    // iidPrefix and whose object answers the interface id; returns them.
    QList<Plugin> load(const QString &folder, const QString &iidPrefix, const char *interfaceId);

    QList<Plugin> plugins() const;
    bool containsIid(const QString &iid) const;
    // Why files were skipped, one line per file.
    QStringList errors() const;

private:
    ZPluginSet(const ZPluginSet &) = delete;
    ZPluginSet &operator=(const ZPluginSet &) = delete;
    std::unique_ptr<ZPluginSetPrivate> d;
};
