#pragma once

#include "zextension_global.h"

#include <ZVersion.h>

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QString>

class QWidget;

// The object of an extension plug-in. The framework loads the plug-in, calls
// registerMetatypes() and initialize() once, and shutdown() once when the
// application quits; the object belongs to the plug-in loader.
class ZEXTENSION_EXPORT ZExtension : public QObject
{
    Q_OBJECT

public:
    explicit ZExtension(QObject *parent = nullptr);
    ~ZExtension() override;

    virtual QString displayName() const = 0;
    // A page for the application's settings dialog, owned by the caller;
    // none by default.
    virtual QWidget *createSettingsWidget(QWidget *parent) const;
    virtual QByteArray id() const = 0;
    virtual ZVersion version() const = 0;
    // False: the extension is not set up and stays unused.
    virtual bool initialize() = 0;
    virtual bool shutdown() = 0;
    // Registers the extension's value types; nothing by default.
    virtual void registerMetatypes();
};

#define ZExtension_iid "zextension.extension/1.0"
Q_DECLARE_INTERFACE(ZExtension, ZExtension_iid)
