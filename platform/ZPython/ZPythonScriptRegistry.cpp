#include "ZPythonScriptRegistry.h"

#include "ZPythonPaths.h"
#include "ZPythonScriptId.h"
#include "ZWorkerPythonRuntime.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QPointer>
#include <QtCore/QTimer>

class ZPythonScriptRegistryPrivate
{
public:
    // Not owned: the pointer turns null by itself when the runtime is destroyed, and runtime()
    // then returns null.
    QPointer<ZScriptRuntime> runtime;
    QList<ZScriptSpec> specs;
    // Set once and never cleared; it refuses new ensureSpecAsync requests and silences callbacks
    // already queued.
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
    QDirIterator it(root, {QStringLiteral("*.py")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The id is the path below the root, so tools/invert.py in the scripts folder gets the id
        // "tools/invert.py".
        const QByteArray id = dir.relativeFilePath(path).toUtf8();
        // Only what an id may name is offered: no hidden folders, no links out.
        if (ZPythonScriptId::resolve(root, id).isEmpty())
            continue;
        const ZScriptSpec spec = ZScriptSpec::fromFile(path, id);
        if (spec.isValid())
            found.append(spec);
    }
    // Directory iteration has no fixed order. Sorting by id makes the comparison below see real
    // changes only, not the same files met in another order.
    std::sort(found.begin(), found.end(), [](const ZScriptSpec &a, const ZScriptSpec &b) { return a.id < b.id; });
    if (found != d->specs) {
        d->specs = found;
        Q_EMIT scriptsChanged();
    }
}

QList<ZScriptSpec> ZPythonScriptRegistry::specs() const
{
    return d_func()->specs;
}

// The pointer leads into the registry's own list, so use it at once and don't keep it: a scan or
// an added script can replace the storage behind it.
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
    // An id that does not resolve gives a default spec, whose empty id and path make isValid()
    // false; the callback then still comes, with false.
    const QString path = ZPythonScriptId::resolve(ZPythonPaths::scriptsDirPath(), id);
    ZScriptSpec spec = path.isEmpty() ? ZScriptSpec() : ZScriptSpec::fromFile(path, id);
    const bool ok = spec.isValid();
    // A known id is overwritten where it stands; a new one goes to the end of the list and is
    // announced.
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
    // A null guard alone could mean "no context given" or "context destroyed", so hadContext
    // records which it was. The registry is guarded as well, because the callback runs only after
    // this method has returned.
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
    // A repeated call ends here, so this registry shuts the interpreter down once.
    if (d->shutDown)
        return;
    d->shutDown = true;
    ZWorkerPythonRuntime::shutdownInterpreter();
}
