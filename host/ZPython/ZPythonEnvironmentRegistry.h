#pragma once

#include "ZPythonEnvironment.h"

#include <QtCore/QList>
#include <QtCore/QObject>

// The environments the user has, kept in "python/environments" (a JSON list
// of {"name", "path"}), and the one chosen in "python/selected_env".
class ZPYTHON_EXPORT ZPythonEnvironmentRegistry : public QObject
{
    Q_OBJECT

public:
    explicit ZPythonEnvironmentRegistry(QObject *parent = nullptr);

    QList<ZPythonEnvironment> environments() const; // the bundled one first
    ZPythonEnvironment find(const QString &name) const;
    // The selected environment; the bundled one when the selection names
    // none that exists.
    ZPythonEnvironment selected() const;
    bool select(const QString &name);

    // Makes a venv from the bundled interpreter under the environments
    // folder and adds it. Blocks until python3.11 -m venv has finished.
    bool createVenv(const QString &name, QString *error = nullptr);
    bool remove(const QString &name);

Q_SIGNALS:
    void environmentsChanged();
    void selectionChanged();

private:
    void store(const QList<ZPythonEnvironment> &venvs);
    QList<ZPythonEnvironment> venvs() const;
};
