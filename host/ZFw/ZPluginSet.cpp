#include "ZPluginSet.h"

#include <ZLog.h>
#include <ZStartupTrace.h>

#include <QtCore/QDir>
#include <QtCore/QJsonObject>
#include <QtCore/QLibrary>
#include <QtCore/QPluginLoader>

#include <vector>

namespace {
const char logCategory[] = "ZFw";
const char sourcePath[] = "host/ZFw/ZPluginSet";
} // namespace

class ZPluginSetPrivate
{
public:
    std::vector<std::unique_ptr<QPluginLoader>> loaders;
    QList<ZPluginSet::Plugin> plugins;
    QStringList errors;

    void skip(const QString &path, const QString &why)
    {
        errors.append(QStringLiteral("%1: %2").arg(path, why));
        ZLog::logStream(logCategory, Q_FUNC_INFO, sourcePath, __LINE__) << "plug-in skipped:" << path << why;
        ZStartupTrace::write(QStringLiteral("plugin skipped %1: %2").arg(path, why));
    }
};

ZPluginSet::ZPluginSet() : d(std::make_unique<ZPluginSetPrivate>()) {}

ZPluginSet::~ZPluginSet() = default;

QList<ZPluginSet::Plugin> ZPluginSet::load(const QString &folder, const QString &iidPrefix,
                                           const char *interfaceId)
{
    QList<Plugin> loaded;
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return loaded;
    const QStringList files = dir.entryList(QDir::Files, QDir::Name);
    for (const QString &file : files) {
        const QString path = dir.absoluteFilePath(file);
        if (!QLibrary::isLibrary(path))
            continue;
        auto loader = std::make_unique<QPluginLoader>(path);
        // Reading the metadata does not run any of the library's code.
        const QJsonObject metaData = loader->metaData();
        const QString iid = metaData.value(QStringLiteral("IID")).toString();
        if (metaData.isEmpty() || iid.isEmpty()) {
            d->skip(path, QStringLiteral("not a plug-in"));
            continue;
        }
        if (!iid.startsWith(iidPrefix)) {
            d->skip(path, QStringLiteral("IID %1 is not one of \"%2\"").arg(iid, iidPrefix));
            continue;
        }
        if (containsIid(iid)) {
            d->skip(path, QStringLiteral("IID %1 is loaded already").arg(iid));
            continue;
        }
        QObject *instance = loader->instance();
        if (!instance) {
            d->skip(path, QStringLiteral("cannot be loaded: %1").arg(loader->errorString()));
            continue;
        }
        if (!instance->qt_metacast(interfaceId)) {
            d->skip(path, QStringLiteral("its object is no %1").arg(QLatin1String(interfaceId)));
            continue;
        }
        const Plugin plugin{path, iid, instance};
        d->loaders.push_back(std::move(loader));
        d->plugins.append(plugin);
        loaded.append(plugin);
        ZStartupTrace::write(QStringLiteral("plugin loaded %1 %2").arg(path, iid));
    }
    return loaded;
}

QList<ZPluginSet::Plugin> ZPluginSet::plugins() const
{
    return d->plugins;
}

bool ZPluginSet::containsIid(const QString &iid) const
{
    for (const Plugin &plugin : d->plugins) {
        if (plugin.iid == iid)
            return true;
    }
    return false;
}

QStringList ZPluginSet::errors() const
{
    return d->errors;
}
