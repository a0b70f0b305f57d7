/*
 * Wraps each pushed command in a guard that counts while its redo or undo runs, so that calls
 * arriving from inside a command can be recognised. push() first opens the waiting macros on the
 * QUndoStack, then pushes the guard, then carries out the macro ends that came in during its redo.
 * beginMacro() only notes the macro in a list, and endMacro() touches the stack only when that
 * macro has been opened there.
 */
#include "ZApplicationUndoStack.h"

#include <QtGui/QUndoStack>
#include <QtCore/QList>

namespace {

struct Macro
{
    QString name;
    bool opened; // begun on the stack (it has a command)
};

} // namespace

class ZApplicationUndoStackPrivate
{
public:
    QUndoStack *stack = nullptr;
    // A count, not a flag, so that the end of a nested run does not clear it for the outer one.
    int executing = 0;
    // Outermost first; opened macros come before waiting ones, since push() opens all that wait.
    QList<Macro> macros;
    int droppedMacros = 0; // begun while executing; their ends are dropped too
    int deferredEnds = 0;  // ends of open macros that arrived during a push's redo
};

namespace {

// Wraps a pushed command so that the stack knows when a command's code runs,
// whoever drives the undo or redo. Ids and merging pass through.
class GuardCommand : public QUndoCommand
{
public:
    GuardCommand(ZApplicationUndoStackPrivate *d, QUndoCommand *inner)
        : QUndoCommand(inner->text()), m_d(d), m_inner(inner)
    {
        setObsolete(inner->isObsolete());
    }
    ~GuardCommand() override { delete m_inner; }

    void redo() override
    {
        Scope scope(m_d);
        m_inner->redo();
        sync();
    }
    void undo() override
    {
        Scope scope(m_d);
        m_inner->undo();
        sync();
    }
    int id() const override { return m_inner->id(); }
    bool mergeWith(const QUndoCommand *other) override
    {
        auto guard = dynamic_cast<const GuardCommand *>(other);
        if (!guard)
            return false;
        // The inner command is handed the other inner command, because commands usually cast the
        // other one to their own type and a guard would not fit.
        const bool merged = m_inner->mergeWith(guard->m_inner);
        if (merged)
            sync();
        return merged;
    }

    const QUndoCommand *inner() const { return m_inner; }

private:
    struct Scope
    {
        explicit Scope(ZApplicationUndoStackPrivate *d) : d(d) { ++d->executing; }
        ~Scope() { --d->executing; }
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;
        ZApplicationUndoStackPrivate *d;
    };

    // The stack and its views read the text and the obsolete flag from the guard, so both are
    // copied again after each run or merge.
    void sync()
    {
        setText(m_inner->text());
        setObsolete(m_inner->isObsolete());
    }

    ZApplicationUndoStackPrivate *m_d;
    QUndoCommand *m_inner;
};

} // namespace

ZApplicationUndoStack::ZApplicationUndoStack(QObject *parent)
    : QObject(parent), d_ptr(new ZApplicationUndoStackPrivate)
{
    Q_D(ZApplicationUndoStack);
    d->stack = new QUndoStack(this);
}

ZApplicationUndoStack::~ZApplicationUndoStack()
{
    Q_D(ZApplicationUndoStack);
    // The guards refer to the private data: the stack goes first.
    delete d->stack;
    d->stack = nullptr;
}

QUndoStack *ZApplicationUndoStack::stack() const
{
    Q_D(const ZApplicationUndoStack);
    return d->stack;
}

void ZApplicationUndoStack::push(QUndoCommand *command)
{
    Q_D(ZApplicationUndoStack);
    if (!command)
        return;
    // The command belongs to this object from the call on, so a dropped one is deleted here.
    if (d->executing > 0 || !d->stack) {
        delete command;
        return;
    }
    // Begun in list order to keep the nesting: beginMacro(A), beginMacro(B) and one push open A,
    // then B inside it.
    for (Macro &m : d->macros) {
        if (!m.opened) {
            d->stack->beginMacro(m.name);
            m.opened = true;
        }
    }
    d->stack->push(new GuardCommand(d, command));
    while (d->deferredEnds > 0) {
        --d->deferredEnds;
        endMacro(QString());
    }
}

void ZApplicationUndoStack::beginMacro(const QString &name)
{
    Q_D(ZApplicationUndoStack);
    if (d->executing > 0) {
        ++d->droppedMacros;
        return;
    }
    d->macros.append(Macro{name, false});
}

void ZApplicationUndoStack::endMacro(const QString &)
{
    Q_D(ZApplicationUndoStack);
    // Checked first, because macros begun during a run were never listed, and their ends would
    // otherwise close an outer one.
    if (d->droppedMacros > 0) {
        --d->droppedMacros;
        return;
    }
    if (d->macros.isEmpty())
        return;
    // QUndoStack refuses undo and redo while a macro is open, so an end deferred here belongs to a
    // running push(), whose loop carries it out.
    if (d->executing > 0 && d->macros.constLast().opened) {
        // Closing now would cut into the push that is running.
        ++d->deferredEnds;
        return;
    }
    const Macro m = d->macros.takeLast();
    if (m.opened && d->stack)
        d->stack->endMacro();
}

bool ZApplicationUndoStack::isExecuting() const
{
    Q_D(const ZApplicationUndoStack);
    return d->executing > 0;
}

int ZApplicationUndoStack::macroDepth() const
{
    Q_D(const ZApplicationUndoStack);
    return int(d->macros.size());
}

const QUndoCommand *ZApplicationUndoStack::innerCommand(const QUndoCommand *stackCommand)
{
    if (auto guard = dynamic_cast<const GuardCommand *>(stackCommand))
        return guard->inner();
    return stackCommand;
}
