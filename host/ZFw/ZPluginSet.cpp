#include "ZPluginSet.h"

#include <ZLog.h>
#include <ZPluginFolderLoader.h>
#include <ZStartupTrace.h>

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
    if (folder.isEmpty())
        return loaded;
    ZPluginFolderLoader loader(interfaceId);
    loader.setIidCheck([this, &iidPrefix](const QString &iid) {
        if (!iid.startsWith(iidPrefix))
            return QStringLiteral("IID %1 is not one of \"%2\"").arg(iid, iidPrefix);
        if (containsIid(iid))
            return QStringLiteral("IID %1 is loaded already").arg(iid);
        return QString();
    });
    loader.setRefusedHandler([this, interfaceId](const QString &path, QPluginLoader &,
                                                 ZPluginFolderLoader::Refusal refusal, const QString &reason) {
        switch (refusal) {
        case ZPluginFolderLoader::Refusal::NotAPlugin:
            d->skip(path, QStringLiteral("not a plug-in"));
            break;
        case ZPluginFolderLoader::Refusal::IidRefused:
            d->skip(path, reason);
            break;
        case ZPluginFolderLoader::Refusal::CannotLoad:
            d->skip(path, QStringLiteral("cannot be loaded: %1").arg(reason));
            break;
        case ZPluginFolderLoader::Refusal::NoInterface:
            d->skip(path, QStringLiteral("its object is no %1").arg(QLatin1String(interfaceId)));
            break;
        }
    });
    loader.load(folder, [this, &loaded](const QString &path, const QString &iid, QObject *instance,
                                        std::unique_ptr<QPluginLoader> pluginLoader) {
        const Plugin plugin{path, iid, instance};
        d->loaders.push_back(std::move(pluginLoader));
        d->plugins.append(plugin);
        loaded.append(plugin);
        ZStartupTrace::write(QStringLiteral("plugin loaded %1 %2").arg(path, iid));
    });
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
