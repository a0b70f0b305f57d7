#pragma once

#include "ZScriptDescription.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QScopedPointer>
#include <QtCore/QStringList>

#include <functional>

class ZScriptRuntime;
class ZPythonScriptRegistryPrivate;

// The scripts of the scripts folder, known by what their headers say: no
// script is run to learn what it is.
class ZPYTHON_EXPORT ZPythonScriptRegistry : public QObject
{
    Q_OBJECT

public:
    explicit ZPythonScriptRegistry(ZScriptRuntime *runtime, QObject *parent = nullptr);
    ~ZPythonScriptRegistry() override;

    ZScriptRuntime *runtime() const;

    // Reads the headers of every script in the scripts folder (sub-folders
    // included, hidden ones not); emits scriptsChanged when the list (or
    // what was skipped) differs.
    void scanStatic();
    QList<ZScriptSpec> specs() const;
    // Why the last scan left scripts out, one message per script (a script
    // named after a standard library module).
    QStringList skippedScripts() const;
    // What a known script says of itself, or null.
    const ZScriptSpec *findSpec(const QByteArray &id) const;
    // Reads the script's spec anew and delivers it through the event loop to
    // callback, unless context is gone by then. success is false for an id
    // that names no acceptable script.
    void ensureSpecAsync(const QByteArray &id, QObject *context,
                         std::function<void(bool success, const ZScriptSpec &spec)> callback);
    // Ends the registry's pending work and the interpreter it resolves specs
    // with; called once when the program shuts its scripting down.
    void shutdownResolver();

    // Gives the script filters and analysis nodes of every open document
    // the current spec of their script; documents whose filters change run
    // them again.
    void pushSpecsToOpenDocuments();

Q_SIGNALS:
    void scriptsChanged();

private:
    Q_DISABLE_COPY(ZPythonScriptRegistry)
    QScopedPointer<ZPythonScriptRegistryPrivate> d_ptr;
    Q_DECLARE_PRIVATE(ZPythonScriptRegistry)
};
