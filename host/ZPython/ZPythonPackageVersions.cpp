#include "ZPythonPackageVersions.h"

#include "ZPythonRequirement.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QTimer>

#include <memory>
#include <utility>

namespace {
// Reads the installed metadata only; a package's own code never runs. The
// names come as arguments, never as part of the program text.
const char versionScript[] = R"PY(
import sys
from importlib import metadata
for name in sys.argv[1:]:
    try:
        version = metadata.version(name)
    except Exception:
        continue
    if version:
        sys.stdout.write(name + "\t" + version + "\n")
)PY";
// The interpreter answers in well under a second; a stuck one is not waited for.
constexpr int queryTimeoutMs = 60 * 1000;
constexpr qint64 maxAnswerBytes = 1024 * 1024;
} // namespace

void ZPythonPackageVersions::query(const ZPythonEnvironment &environment, const QStringList &packageNames,
                                   QObject *context, std::function<void(const Versions &)> done)
{
    auto *process = new QProcess(context);
    auto *timer = new QTimer(process);
    timer->setSingleShot(true);
    auto answered = std::make_shared<bool>(false);
    // Posted, never called from the process's signal: a process that ends
    // while its context is being destroyed must not reach into it.
    const QPointer<QObject> target(context ? context : QCoreApplication::instance());
    auto answer = [process, answered, done, target](const Versions &versions) {
        if (std::exchange(*answered, true))
            return;
        process->deleteLater();
        if (target)
            QMetaObject::invokeMethod(target, [done, versions] { done(versions); }, Qt::QueuedConnection);
    };
    QObject::connect(timer, &QTimer::timeout, process, [process] { process->kill(); });
    QObject::connect(process, &QProcess::errorOccurred, process, [answer](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            answer(Versions());
    });
    QObject::connect(process, &QProcess::finished, process,
                     [process, answer](int code, QProcess::ExitStatus status) {
                         Versions versions;
                         const QByteArray out = process->read(maxAnswerBytes);
                         if (status == QProcess::NormalExit && code == 0) {
                             for (const QByteArray &line : out.split('\n')) {
                                 const int tab = line.indexOf('\t');
                                 if (tab > 0)
                                     versions.insert(QString::fromUtf8(line.left(tab)),
                                                     QString::fromUtf8(line.mid(tab + 1)).trimmed());
                             }
                         }
                         answer(versions);
                     });
    QStringList arguments{QStringLiteral("-I"), QStringLiteral("-X"), QStringLiteral("utf8"), QStringLiteral("-c"),
                          QString::fromLatin1(versionScript)};
    arguments.append(packageNames);
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start(environment.pythonExecutable(), arguments, QIODevice::ReadOnly);
    timer->start(queryTimeoutMs);
}

QStringList ZPythonPackageVersions::unsatisfied(const QStringList &requirements, const Versions &installed)
{
    QStringList out;
    for (const QString &requirement : requirements) {
        const QString name = ZPythonRequirement::packageName(requirement);
        const auto it = installed.constFind(name);
        if (name.isEmpty() || it == installed.constEnd() || !ZPythonRequirement::isSatisfiedBy(requirement, *it))
            out.append(requirement);
    }
    return out;
}
