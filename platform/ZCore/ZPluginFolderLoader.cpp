#include "ZPluginFolderLoader.h"

#include <QtCore/QDir>
#include <QtCore/QJsonObject>
#include <QtCore/QLibrary>
#include <QtCore/QPluginLoader>

class ZPluginFolderLoaderPrivate
{
public:
    QByteArray interfaceId;
    ZPluginFolderLoader::IidCheck iidCheck;
    ZPluginFolderLoader::Refused refused;

    void refuse(const QString &path, QPluginLoader &loader, ZPluginFolderLoader::Refusal refusal,
                const QString &reason) const
    {
        if (refused)
            refused(path, loader, refusal, reason);
    }
};

ZPluginFolderLoader::ZPluginFolderLoader(const char *interfaceId) : d(std::make_unique<ZPluginFolderLoaderPrivate>())
{
    d->interfaceId = interfaceId;
}

ZPluginFolderLoader::~ZPluginFolderLoader() = default;

void ZPluginFolderLoader::setIidCheck(IidCheck check)
{
    d->iidCheck = std::move(check);
}

void ZPluginFolderLoader::setRefusedHandler(Refused refused)
{
    d->refused = std::move(refused);
}

QByteArray ZPluginFolderLoader::interfaceId() const
{
    return d->interfaceId;
}

bool ZPluginFolderLoader::load(const QString &folder, const Loaded &loaded) const
{
    const QDir dir(folder);
    if (!dir.exists())
        return false;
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
            const QString why = loader->errorString();
            d->refuse(path, *loader, Refusal::NotAPlugin, why.isEmpty() ? QStringLiteral("not a plug-in") : why);
            continue;
        }
        if (d->iidCheck) {
            const QString why = d->iidCheck(iid);
            if (!why.isEmpty()) {
                d->refuse(path, *loader, Refusal::IidRefused, why);
                continue;
            }
        }
        QObject *instance = loader->instance();
        if (!instance) {
            d->refuse(path, *loader, Refusal::CannotLoad, loader->errorString());
            continue;
        }
        if (!instance->qt_metacast(d->interfaceId.constData())) {
            d->refuse(path, *loader, Refusal::NoInterface, QString());
            continue;
        }
        if (loaded)
            loaded(path, iid, instance, std::move(loader));
    }
    return true;
}
