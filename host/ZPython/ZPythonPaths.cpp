#include "ZPythonPaths.h"

#include <QtCore/QDir>
#include <QtCore/QStandardPaths>

static QString dataPath(const QString &sub)
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
            + QLatin1String("/python/") + sub;
    QDir().mkpath(path);
    return path;
}

QString ZPythonPaths::scriptsDirPath()
{
    return dataPath(QStringLiteral("scripts"));
}

QString ZPythonPaths::environmentsDirPath()
{
    return dataPath(QStringLiteral("envs"));
}

QString ZPythonPaths::bundledPythonExecutable()
{
    return QStringLiteral(ZS_PYTHON_EXECUTABLE);
}
