#pragma once

#include "zcore_global.h"

#include <QtCore/QObject>
#include <QtCore/QScopedPointer>
#include <QtCore/QVariant>

class ZAbstractAppConfigPrivate;

// The application's configuration: the current values of the settings and
// the notifications of their changes. The most recently constructed
// configuration is the one config() answers until it is destroyed.
class ZCORE_EXPORT ZAbstractAppConfig : public QObject
{
    Q_OBJECT

public:
    explicit ZAbstractAppConfig(QObject *parent = nullptr);
    ~ZAbstractAppConfig() override;

    static ZAbstractAppConfig *config();

    // The current value of a setting: the stored value, else the default
    // declared in the setting store, else defaultValue. Without a
    // configuration object the stored value is the one in the settings file
    // open now (ZSettingsFile), if any.
    static QVariant setting(const QString &key, const QVariant &defaultValue = QVariant());

    // Stores a value in the current configuration; false when there is none.
    static bool setSetting(const QString &key, const QVariant &value);

    // The stored value, invalid when none is stored.
    QVariant value(const QString &key) const;
    bool contains(const QString &key) const;
    // Stores a value (an invalid one removes it) and, when the current value
    // changed, runs the slots connected to the key.
    void setValue(const QString &key, const QVariant &value);
    void removeValue(const QString &key);

    // After this call the receiver's slot (a name such as "updateSize", or
    // SLOT(updateSize())), which takes no arguments, runs after each change
    // of the key. Nothing runs once the receiver is destroyed. Returns false
    // for a receiver without such a slot.
    bool connectToSettingChanged(QObject *receiver, const char *slot, const QString &key,
                                 Qt::ConnectionType type = Qt::AutoConnection);
    bool disconnectFromSettingChanged(QObject *receiver, const char *slot, const QString &key);

protected:
    // Persistence of a configuration: a value that is not held in memory is
    // read through readStoredValue (invalid: none stored), and every change is
    // passed to writeStoredValue (invalid: removed). Neither stores anything
    // here.
    virtual QVariant readStoredValue(const QString &key) const;
    virtual void writeStoredValue(const QString &key, const QVariant &value);

private:
    Q_DISABLE_COPY(ZAbstractAppConfig)
    QScopedPointer<ZAbstractAppConfigPrivate> d_ptr;
    Q_DECLARE_PRIVATE(ZAbstractAppConfig)
};
