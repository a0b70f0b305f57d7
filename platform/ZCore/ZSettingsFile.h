#pragma once

#include "zcore_global.h"

#include <QtCore/QScopedPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <functional>

class ZSettingsFilePrivate;

// The file in which the application's settings persist between runs (an INI
// file). One file is open per process; ZAbstractAppConfig::setting reads it
// even before a configuration object exists, and ZAppWideConfiguration
// reads and writes it once it is selected as the settings store.
class ZCORE_EXPORT ZSettingsFile
{
public:
    // The file open now, or null.
    static ZSettingsFile *current();
    // Opens the file at path (empty: defaultPath()) as the current one,
    // closing the one open before.
    static ZSettingsFile *open(const QString &path = QString());
    // Writes pending changes and closes the current file.
    static void close();
    // "settings.ini" in the per-user configuration folder of the organisation
    // and application.
    static QString defaultPath();

    // Told, once per opened file, the first time its settings cannot be
    // stored (found when it is opened or when a value is written): the file's
    // path and why. Runs on the thread that met the failure; the failure is
    // logged as well.
    using StoreFailureHandler = std::function<void(const QString &path, const QString &reason)>;
    static void setStoreFailureHandler(StoreFailureHandler handler);

    QString path() const;
    QVariant value(const QString &key) const;
    bool contains(const QString &key) const;
    // An invalid value removes the key. Written to the file at once.
    void setValue(const QString &key, const QVariant &value);
    QStringList keys() const;
    // Writes pending changes; false when the file cannot be written.
    bool sync();
    // Why the settings cannot be stored; empty while they can.
    QString storeError() const;

    ~ZSettingsFile();

private:
    explicit ZSettingsFile(const QString &path);
    Q_DISABLE_COPY(ZSettingsFile)
    QScopedPointer<ZSettingsFilePrivate> d_ptr;
    Q_DECLARE_PRIVATE(ZSettingsFile)
};
