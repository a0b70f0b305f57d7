#include "ZPythonScriptRegistry.h"

#include "ZPythonAnalysisNode.h"
#include "ZPythonFilter.h"
#include "ZPythonPaths.h"
#include "ZPythonScriptId.h"
#include "ZPythonStdlibNames.h"
#include "ZWorkerPythonRuntime.h"

#include <ZApplicationDispatcher.h>
#include <ZDocument.h>
#include <ZDocumentArea.h>
#include <ZDocumentWindow.h>
#include <ZFilterGroup.h>

#include <QtCore/QDir>
#include <QtCore/QDebug>
#include <QtCore/QDirIterator>
#include <QtCore/QPointer>
#include <QtCore/QTimer>

class ZPythonScriptRegistryPrivate
{
public:
    QPointer<ZScriptRuntime> runtime;
    QList<ZScriptSpec> specs;
    QStringList skipped;
    bool shutDown = false;
};

ZPythonScriptRegistry::ZPythonScriptRegistry(ZScriptRuntime *runtime, QObject *parent)
    : QObject(parent)
    , d_ptr(new ZPythonScriptRegistryPrivate)
{
    d_ptr->runtime = runtime;
}

ZPythonScriptRegistry::~ZPythonScriptRegistry() = default;

ZScriptRuntime *ZPythonScriptRegistry::runtime() const
{
    return d_func()->runtime;
}

void ZPythonScriptRegistry::scanStatic()
{
    Q_D(ZPythonScriptRegistry);
    const QString root = ZPythonPaths::scriptsDirPath();
    const QDir dir(root);
    QList<ZScriptSpec> found;
    QStringList skipped;
    QDirIterator it(root, {QStringLiteral("*.py")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QByteArray id = dir.relativeFilePath(path).toUtf8();
        // Only what an id may name is offered: no hidden folders, no links out.
        if (ZPythonScriptId::resolve(root, id).isEmpty())
            continue;
        const QString hidden = ZPythonStdlibNames::shadowedModule(id);
        if (!hidden.isEmpty()) {
            const QString message = tr("%1 is skipped: %2").arg(QString::fromUtf8(id), ZPythonStdlibNames::reason(hidden));
            qWarning().noquote() << "[python]" << message;
            skipped.append(message);
            continue;
        }
        const ZScriptSpec spec = ZScriptSpec::fromFile(path, id);
        if (spec.isValid())
            found.append(spec);
    }
    std::sort(found.begin(), found.end(), [](const ZScriptSpec &a, const ZScriptSpec &b) { return a.id < b.id; });
    std::sort(skipped.begin(), skipped.end());
    if (found != d->specs || skipped != d->skipped) {
        d->specs = found;
        d->skipped = skipped;
        Q_EMIT scriptsChanged();
    }
}

QList<ZScriptSpec> ZPythonScriptRegistry::specs() const
{
    return d_func()->specs;
}

QStringList ZPythonScriptRegistry::skippedScripts() const
{
    return d_func()->skipped;
}

const ZScriptSpec *ZPythonScriptRegistry::findSpec(const QByteArray &id) const
{
    for (const ZScriptSpec &spec : d_func()->specs) {
        if (spec.id == id)
            return &spec;
    }
    return nullptr;
}

void ZPythonScriptRegistry::ensureSpecAsync(const QByteArray &id, QObject *context,
                                            std::function<void(bool, const ZScriptSpec &)> callback)
{
    Q_D(ZPythonScriptRegistry);
    if (!callback || d->shutDown)
        return;
    QString path = ZPythonScriptId::resolve(ZPythonPaths::scriptsDirPath(), id);
    if (!ZPythonStdlibNames::shadowedModule(id).isEmpty())
        path.clear();
    ZScriptSpec spec = path.isEmpty() ? ZScriptSpec() : ZScriptSpec::fromFile(path, id);
    const bool ok = spec.isValid();
    if (ok) {
        bool known = false;
        for (ZScriptSpec &s : d->specs) {
            if (s.id == id) {
                known = true;
                s = spec;
            }
        }
        if (!known) {
            d->specs.append(spec);
            Q_EMIT scriptsChanged();
        }
    }
    QPointer<QObject> guard(context);
    QPointer<ZPythonScriptRegistry> self(this);
    QTimer::singleShot(0, context ? context : this, [guard, self, hadContext = context != nullptr, ok, spec, callback] {
        if ((hadContext && !guard) || !self || self->d_func()->shutDown)
            return;
        callback(ok, spec);
    });
}

void ZPythonScriptRegistry::shutdownResolver()
{
    Q_D(ZPythonScriptRegistry);
    if (d->shutDown)
        return;
    d->shutDown = true;
    ZWorkerPythonRuntime::shutdownInterpreter();
}

void ZPythonScriptRegistry::pushSpecsToOpenDocuments()
{
    ZDocumentArea *area = zAD() ? zAD()->documentArea() : nullptr;
    if (!area)
        return;
    for (ZDocumentWindow *window : area->documentWindows()) {
        ZDocument *document = window->document();
        if (!document || !document->filterGroup())
            continue;
        ZFilterGroup *group = document->filter();
        bool changed = false;
        for (ZFilter *filter : group->descendantsAll()) {
            if (auto *python = qobject_cast<ZPythonFilter *>(filter)) {
                const ZScriptSpec *spec = findSpec(python->storedScriptId());
                if (spec && *spec != python->spec()) {
                    python->updateSpec(*spec);
                    changed = true;
                }
            } else if (auto *node = qobject_cast<ZPythonAnalysisNode *>(filter)) {
                const ZScriptSpec *spec = findSpec(node->storedScriptId());
                if (spec && *spec != node->spec()) {
                    node->updateSpec(*spec);
                    changed = true;
                }
            }
        }
        // A document whose scripts failed (not installed yet) runs them again.
        if (changed || !document->filterError().isEmpty())
            document->setFilter(group);
        else
            delete group;
    }
}
