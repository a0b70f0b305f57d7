/*
 * Keeps at most one settings file open for the process and forwards reads and writes to a
 * QSettings in INI format. The static functions replace or drop the single instance, while a mutex
 * in each instance serialises access to its values.
 */
#include "ZSettingsFile.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QMutex>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>

#include <memory>

class ZSettingsFilePrivate
{
public:
    explicit ZSettingsFilePrivate(const QString &path) : settings(path, QSettings::IniFormat) {}

    // Mutable so that the const readers can lock it too.
    mutable QMutex mutex;
    QSettings settings;
};

namespace {

std::unique_ptr<ZSettingsFile> &currentFile()
{
    static std::unique_ptr<ZSettingsFile> file;
    return file;
}

} // namespace

ZSettingsFile::ZSettingsFile(const QString &path) : d_ptr(new ZSettingsFilePrivate(path)) {}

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
    QMutexLocker lock(&d->mutex);
    // Removing the key makes contains() false, and value() then returns an invalid QVariant again.
    if (value.isValid())
        d->settings.setValue(key, value);
    else
        d->settings.remove(key);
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
    QMutexLocker lock(&d->mutex);
    d->settings.sync();
    return d->settings.status() == QSettings::NoError;
}
