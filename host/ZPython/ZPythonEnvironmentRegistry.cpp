#include "ZPythonEnvironmentRegistry.h"

#include "ZPythonPaths.h"

#include <ZAbstractAppConfig.h>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>

static const QString environmentsKey = QStringLiteral("python/environments");
static const QString selectedKey = QStringLiteral("python/selected_env");

ZPythonEnvironmentRegistry::ZPythonEnvironmentRegistry(QObject *parent)
    : QObject(parent)
{
}

QList<ZPythonEnvironment> ZPythonEnvironmentRegistry::venvs() const
{
    QList<ZPythonEnvironment> list;
    const QByteArray text = ZAbstractAppConfig::setting(environmentsKey, QString()).toString().toUtf8();
    const QJsonArray array = QJsonDocument::fromJson(text).array();
    for (const QJsonValue &v : array) {
        const QJsonObject o = v.toObject();
        const QString name = o.value(QLatin1String("name")).toString();
        const QString path = o.value(QLatin1String("path")).toString();
        if (name.isEmpty() || path.isEmpty() || name == QLatin1String("bundled"))
            continue;
        list.append(ZPythonEnvironment::venv(name, path));
    }
    return list;
}

void ZPythonEnvironmentRegistry::store(const QList<ZPythonEnvironment> &venvs)
{
    QJsonArray array;
    for (const ZPythonEnvironment &env : venvs)
        array.append(QJsonObject{{QStringLiteral("name"), env.name()}, {QStringLiteral("path"), env.rootPath()}});
    ZAbstractAppConfig::setSetting(environmentsKey,
                                   QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact)));
    Q_EMIT environmentsChanged();
}

QList<ZPythonEnvironment> ZPythonEnvironmentRegistry::environments() const
{
    return QList<ZPythonEnvironment>{ZPythonEnvironment::bundled()} + venvs();
}

ZPythonEnvironment ZPythonEnvironmentRegistry::find(const QString &name) const
{
    for (const ZPythonEnvironment &env : environments()) {
        if (env.name() == name)
            return env;
    }
    return ZPythonEnvironment();
}

ZPythonEnvironment ZPythonEnvironmentRegistry::selected() const
{
    const ZPythonEnvironment env = find(ZAbstractAppConfig::setting(selectedKey, QStringLiteral("bundled")).toString());
    return env.isValid() ? env : ZPythonEnvironment::bundled();
}

bool ZPythonEnvironmentRegistry::select(const QString &name)
{
    if (!find(name).isValid())
        return false;
    ZAbstractAppConfig::setSetting(selectedKey, name);
    Q_EMIT selectionChanged();
    return true;
}

bool ZPythonEnvironmentRegistry::createVenv(const QString &name, QString *error)
{
    static const QRegularExpression validName(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9_.-]{0,63}$"));
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!validName.match(name).hasMatch() || name == QLatin1String("bundled"))
        return fail(tr("\"%1\" is not a usable environment name (letters, digits, '.', '_' and '-').").arg(name));
    if (find(name).isValid())
        return fail(tr("An environment named \"%1\" exists already.").arg(name));

    const QString root = QDir(ZPythonPaths::environmentsDirPath()).filePath(name);
    if (QFileInfo::exists(root))
        return fail(tr("The folder %1 exists already.").arg(QDir::toNativeSeparators(root)));

    QProcess venv;
    venv.setProcessChannelMode(QProcess::MergedChannels);
    venv.start(ZPythonPaths::bundledPythonExecutable(), {QStringLiteral("-I"), QStringLiteral("-m"),
                                                         QStringLiteral("venv"), root});
    if (!venv.waitForFinished(300000) || venv.exitStatus() != QProcess::NormalExit || venv.exitCode() != 0) {
        const QString output = QString::fromLocal8Bit(venv.readAll()).trimmed();
        venv.kill();
        QDir(root).removeRecursively();
        return fail(tr("Could not create the environment \"%1\": %2").arg(name, output.isEmpty() ? venv.errorString() : output));
    }
    QList<ZPythonEnvironment> list = venvs();
    list.append(ZPythonEnvironment::venv(name, root));
    store(list);
    return true;
}

bool ZPythonEnvironmentRegistry::remove(const QString &name)
{
    QList<ZPythonEnvironment> list = venvs();
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).name() == name) {
            list.removeAt(i);
            store(list);
            if (selected().name() != ZAbstractAppConfig::setting(selectedKey, QStringLiteral("bundled")).toString())
                select(QStringLiteral("bundled"));
            return true;
        }
    }
    return false;
}
