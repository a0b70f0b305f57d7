/*
 * Connects the configuration's storage hooks to the settings file and traces its creation, store
 * changes and destruction. Both hooks and the destructor reach the file through one private
 * function, which gives null while the memory store is selected. With no file, reads give an
 * invalid value and writes to the file are left out.
 */
#include "ZAppWideConfiguration.h"

#include "ZSettingsFile.h"
#include "ZStartupTrace.h"

class ZAppWideConfigurationPrivate
{
public:
    ZAppWideConfiguration::SettingsStore store = ZAppWideConfiguration::MemoryStore;

    // Asked anew on each access, so no pointer to a replaced settings file is kept here.
    ZSettingsFile *file() const
    {
        return store == ZAppWideConfiguration::FileStore ? ZSettingsFile::current() : nullptr;
    }
};

ZAppWideConfiguration::ZAppWideConfiguration(QObject *parent)
    : ZAbstractAppConfig(parent), d_ptr(new ZAppWideConfigurationPrivate)
{
    ZStartupTrace::write(QStringLiteral("configuration created"));
}

ZAppWideConfiguration::~ZAppWideConfiguration()
{
    Q_D(ZAppWideConfiguration);
    if (ZSettingsFile *file = d->file())
        file->sync();
    ZStartupTrace::write(QStringLiteral("configuration destroyed"));
}

void ZAppWideConfiguration::setSettingsStore(SettingsStore store)
{
    Q_D(ZAppWideConfiguration);
    // A file that is already open is kept and used as it is.
    if (store == FileStore && !ZSettingsFile::current())
        ZSettingsFile::open();
    d->store = store;
    ZStartupTrace::write(QStringLiteral("settings store %1").arg(int(store)));
}

ZAppWideConfiguration::SettingsStore ZAppWideConfiguration::settingsStore() const
{
    Q_D(const ZAppWideConfiguration);
    return d->store;
}

QVariant ZAppWideConfiguration::readStoredValue(const QString &key) const
{
    Q_D(const ZAppWideConfiguration);
    const ZSettingsFile *file = d->file();
    return file ? file->value(key) : QVariant();
}

void ZAppWideConfiguration::writeStoredValue(const QString &key, const QVariant &value)
{
    Q_D(ZAppWideConfiguration);
    if (ZSettingsFile *file = d->file())
        file->setValue(key, value);
}
