#include "ZSettingsFile.h"

#include <ZLog.h>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QMutex>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>

#include <memory>

namespace {

const char logCategory[] = "ZCore";
const char sourcePath[] = "platform/ZCore/ZSettingsFile";

std::unique_ptr<ZSettingsFile> &currentFile()
{
    static std::unique_ptr<ZSettingsFile> file;
    return file;
}

QMutex &handlerMutex()
{
    static QMutex mutex;
    return mutex;
}

ZSettingsFile::StoreFailureHandler &storeFailureHandler()
{
    static ZSettingsFile::StoreFailureHandler handler;
    return handler;
}

// Why a settings file at path cannot be written, as far as the file system
// tells; empty when nothing stands in the way.
QString obstacle(const QString &path)
{
    const QFileInfo file(path);
    if (file.isDir())
        return QStringLiteral("a folder is in its place");
    const QFileInfo folder(file.absolutePath());
    if (!folder.isDir())
        return QStringLiteral("its folder %1 cannot be made").arg(QDir::toNativeSeparators(folder.filePath()));
    if (file.exists() && !file.isReadable())
        return QStringLiteral("it cannot be read");
    if (file.exists() && !file.isWritable())
        return QStringLiteral("it is read-only");
    if (!file.exists() && !folder.isWritable())
        return QStringLiteral("its folder %1 is read-only").arg(QDir::toNativeSeparators(folder.filePath()));
    return QString();
}

} // namespace

class ZSettingsFilePrivate
{
public:
    explicit ZSettingsFilePrivate(const QString &path) : settings(path, QSettings::IniFormat) {}

    // Writes what is pending; the mutex held. A first failure is kept and
    // returned in *first, to be told once the mutex is released.
    bool syncLocked(QString *first)
    {
        settings.sync();
        if (settings.status() == QSettings::NoError)
            return true;
        QString reason = obstacle(settings.fileName());
        if (reason.isEmpty())
            reason = settings.status() == QSettings::FormatError ? QStringLiteral("it is not a settings file")
                                                                 : QStringLiteral("it cannot be written");
        if (error.isEmpty()) {
            error = reason;
            *first = reason;
        }
        return false;
    }

    // The first failure of the file: logged and told, outside the mutex (the
    // handler may read the settings).
    void tell(const QString &reason) const
    {
        if (reason.isEmpty())
            return;
        const QString path = QDir::toNativeSeparators(settings.fileName());
        ZLog::logStream(logCategory, Q_FUNC_INFO, sourcePath, __LINE__)
            << "the settings cannot be stored in" << path << ":" << reason;
        ZSettingsFile::StoreFailureHandler handler;
        {
            QMutexLocker lock(&handlerMutex());
            handler = storeFailureHandler();
        }
        if (handler)
            handler(path, reason);
    }

    mutable QMutex mutex;
    QSettings settings;
    QString error;
};

ZSettingsFile::ZSettingsFile(const QString &path) : d_ptr(new ZSettingsFilePrivate(path))
{
    Q_D(ZSettingsFile);
    // Settings that will not be kept are told at once, not at the first
    // change.
    QString reason = obstacle(path);
    if (reason.isEmpty() && d->settings.status() != QSettings::NoError)
        reason = d->settings.status() == QSettings::FormatError ? QStringLiteral("it is not a settings file")
                                                                : QStringLiteral("it cannot be read");
    d->error = reason;
    d->tell(reason);
}

ZSettingsFile::~ZSettingsFile()
{
    Q_D(ZSettingsFile);
    // Flushes pending changes, so replacing or closing the current file also saves it.
    d->settings.sync();
}

ZSettingsFile *ZSettingsFile::current()
{
    return currentFile().get();
}

ZSettingsFile *ZSettingsFile::open(const QString &path)
{
    const QString file = path.isEmpty() ? defaultPath() : path;
    // Creates the folder first, as it may not exist yet on a first run.
    QDir().mkpath(QFileInfo(file).absolutePath());
    // The new object is constructed before the old one is destroyed. Pointers obtained earlier
    // from current() or open() dangle afterwards.
    currentFile().reset(new ZSettingsFile(file));
    return currentFile().get();
}

void ZSettingsFile::close()
{
    currentFile().reset();
}

void ZSettingsFile::setStoreFailureHandler(StoreFailureHandler handler)
{
    QMutexLocker lock(&handlerMutex());
    storeFailureHandler() = std::move(handler);
}

QString ZSettingsFile::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/settings.ini");
}

QString ZSettingsFile::path() const
{
    Q_D(const ZSettingsFile);
    return d->settings.fileName();
}

QVariant ZSettingsFile::value(const QString &key) const
{
    Q_D(const ZSettingsFile);
    QMutexLocker lock(&d->mutex);
    return d->settings.value(key);
}

bool ZSettingsFile::contains(const QString &key) const
{
    Q_D(const ZSettingsFile);
    QMutexLocker lock(&d->mutex);
    return d->settings.contains(key);
}

void ZSettingsFile::setValue(const QString &key, const QVariant &value)
{
    Q_D(ZSettingsFile);
    QString first;
    {
        QMutexLocker lock(&d->mutex);
        if (value.isValid())
            d->settings.setValue(key, value);
        else
            d->settings.remove(key);
        // Settings change seldom: written now, so that a failure is known now.
        d->syncLocked(&first);
    }
    d->tell(first);
}

QStringList ZSettingsFile::keys() const
{
    Q_D(const ZSettingsFile);
    QMutexLocker lock(&d->mutex);
    return d->settings.allKeys();
}

bool ZSettingsFile::sync()
{
    Q_D(ZSettingsFile);
    QString first;
    bool ok = false;
    {
        QMutexLocker lock(&d->mutex);
        ok = d->syncLocked(&first);
    }
    d->tell(first);
    return ok;
}

QString ZSettingsFile::storeError() const
{
    Q_D(const ZSettingsFile);
    QMutexLocker lock(&d->mutex);
    return d->error;
}
