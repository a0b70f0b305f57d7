#pragma once

#include "zpython_global.h"

#include <QtCore/QString>

// One Python environment scripts can run in: the bundled one (Debian's
// python3.11 and its packages) or a virtual environment made from it.
class ZPYTHON_EXPORT ZPythonEnvironment
{
public:
    ZPythonEnvironment() = default;
    static ZPythonEnvironment bundled();
    static ZPythonEnvironment venv(const QString &name, const QString &rootPath);

    QString name() const { return m_name; }
    QString rootPath() const { return m_rootPath; } // empty for the bundled one
    bool isBundled() const { return m_rootPath.isEmpty(); }
    bool isValid() const { return !m_name.isEmpty(); }

    QString pythonExecutable() const;
    // The site-packages folder of a venv; empty for the bundled environment.
    QString sitePackagesPath() const;

    friend bool operator==(const ZPythonEnvironment &a, const ZPythonEnvironment &b)
    {
        return a.m_name == b.m_name && a.m_rootPath == b.m_rootPath;
    }

private:
    QString m_name;
    QString m_rootPath;
};
