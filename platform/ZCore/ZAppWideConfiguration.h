#pragma once

#include "ZAbstractAppConfig.h"
#include "zcore_global.h"

#include <QtCore/QScopedPointer>

class ZAppWideConfigurationPrivate;

// The application's configuration object. Until a settings store is
// selected it keeps values in memory only; with the file store its values
// are those of the settings file (ZSettingsFile), read when asked for and
// written on every change.
class ZCORE_EXPORT ZAppWideConfiguration : public ZAbstractAppConfig
{
    Q_OBJECT

public:
    enum SettingsStore {
        MemoryStore = 0,
        FileStore = 1,
    };
    Q_ENUM(SettingsStore)

    explicit ZAppWideConfiguration(QObject *parent = nullptr);
    // Writes the settings file.
    ~ZAppWideConfiguration() override;

    // Selects where values persist. The file store opens the default settings
    // file when none is open yet.
    void setSettingsStore(SettingsStore store);
    SettingsStore settingsStore() const;

protected:
    QVariant readStoredValue(const QString &key) const override;
    void writeStoredValue(const QString &key, const QVariant &value) override;

private:
    Q_DISABLE_COPY(ZAppWideConfiguration)
    QScopedPointer<ZAppWideConfigurationPrivate> d_ptr;
    Q_DECLARE_PRIVATE(ZAppWideConfiguration)
};
