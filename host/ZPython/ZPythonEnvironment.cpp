#include "ZPythonEnvironment.h"

#include "ZPythonPaths.h"

ZPythonEnvironment ZPythonEnvironment::bundled()
{
    ZPythonEnvironment env;
    env.m_name = QStringLiteral("bundled");
    return env;
}

ZPythonEnvironment ZPythonEnvironment::venv(const QString &name, const QString &rootPath)
{
    ZPythonEnvironment env;
    env.m_name = name;
    env.m_rootPath = rootPath;
    return env;
}

QString ZPythonEnvironment::pythonExecutable() const
{
    return isBundled() ? ZPythonPaths::bundledPythonExecutable() : m_rootPath + QLatin1String("/bin/python");
}

QString ZPythonEnvironment::sitePackagesPath() const
{
    return isBundled() ? QString() : m_rootPath + QLatin1String("/lib/python3.11/site-packages");
}
