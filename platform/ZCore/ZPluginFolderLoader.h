#pragma once

#include "zcore_global.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <functional>
#include <memory>

class QObject;
class QPluginLoader;
class ZPluginFolderLoaderPrivate;

// Loads the plug-ins of one kind from a folder, in name order. A library's
// metadata is read and its IID checked before any of its code runs; only
// then is its object made and asked for the interface id. What the caller
// does with a loaded plug-in, and how it reports the files it skips, is its
// own.
class ZCORE_EXPORT ZPluginFolderLoader
{
public:
    enum class Refusal {
        NotAPlugin,  // no metadata or no IID
        IidRefused,  // the IID check said no
        CannotLoad,  // the library or its object could not be made
        NoInterface, // its object does not answer the interface id
    };

    // Why the IID is not wanted, or an empty string when it is.
    using IidCheck = std::function<QString(const QString &iid)>;
    // A plug-in whose object answers the interface id; the loader is handed
    // over, still loaded.
    using Loaded = std::function<void(const QString &path, const QString &iid, QObject *instance,
                                      std::unique_ptr<QPluginLoader> loader)>;
    // A file that was skipped: why, in the loader's words where it has them
    // (the IID check's reason, the library's error string).
    using Refused =
        std::function<void(const QString &path, QPluginLoader &loader, Refusal refusal, const QString &reason)>;

    explicit ZPluginFolderLoader(const char *interfaceId);
    ~ZPluginFolderLoader();

    void setIidCheck(IidCheck check);
    void setRefusedHandler(Refused refused);

    QByteArray interfaceId() const;

    // Goes through the folder's libraries; false when there is no such
    // folder.
    bool load(const QString &folder, const Loaded &loaded) const;

private:
    ZPluginFolderLoader(const ZPluginFolderLoader &) = delete;
    ZPluginFolderLoader &operator=(const ZPluginFolderLoader &) = delete;
    std::unique_ptr<ZPluginFolderLoaderPrivate> d;
};
