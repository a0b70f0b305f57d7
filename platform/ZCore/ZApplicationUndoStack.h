#pragma once

#include "zcore_global.h"

#include <QtCore/QObject>
#include <QtCore/QScopedPointer>

class QUndoCommand;
class QUndoStack;
class ZApplicationUndoStackPrivate;

// The application side of IApplicationWithUndoStack over a QUndoStack. An
// application object that implements the interface forwards to it.
//
// It keeps the stack sound against re-entrant use: a push or macro that
// arrives while a command's redo or undo runs (for example from a signal of
// the measurement that the command changes) is dropped and the command
// deleted, never executed twice or run into the middle of the stack's own
// bookkeeping. A macro is opened on the stack only when its first command
// arrives, so a macro without commands leaves no empty undo step.
//
// The stack holds each command inside a guard of its own; undo and redo may
// be driven through the stack, its actions or a view alike. innerCommand()
// gives back the command that was pushed.
class ZCORE_EXPORT ZApplicationUndoStack : public QObject
{
    Q_OBJECT

public:
    explicit ZApplicationUndoStack(QObject *parent = nullptr);
    ~ZApplicationUndoStack() override;

    QUndoStack *stack() const;

    void push(QUndoCommand *command);
    void beginMacro(const QString &name);
    void endMacro(const QString &name);

    // True while a command's redo or undo runs.
    bool isExecuting() const;
    // Open macros, those still waiting for their first command included.
    int macroDepth() const;

    // The pushed command that a command of stack() holds, or the command
    // itself when it is not one of the guards (such as a macro).
    static const QUndoCommand *innerCommand(const QUndoCommand *stackCommand);

private:
    Q_DISABLE_COPY(ZApplicationUndoStack)
    QScopedPointer<ZApplicationUndoStackPrivate> d_ptr;
    Q_DECLARE_PRIVATE(ZApplicationUndoStack)
};
