/*
 * Hands undo commands and macro brackets to the application object if that implements the undo
 * interface. Without it, commands are deleted and macros are ignored.
 */
#include "ZGUndoFramework.h"

#include <IApplicationWithUndoStack.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QString>
#include <QtGui/QUndoCommand>

namespace {

// Null when the interface is absent, after logging the failure; callers must test the result.
IApplicationWithUndoStack *undoStack()
{
    auto stack = dynamic_cast<IApplicationWithUndoStack *>(QCoreApplication::instance());
    if (!stack)
        qCritical("UndoFramework: qApp does not implement IApplicationWithUndoStack");
    return stack;
}

} // namespace

namespace ZGUndoFramework {

// Makes the same test without logging, so it suits a mere query.
bool hasUndoStack()
{
    return dynamic_cast<IApplicationWithUndoStack *>(QCoreApplication::instance()) != nullptr;
}

// Takes ownership: without a stack the command is deleted without being executed, so the caller
// must not use it afterwards.
void push(QUndoCommand *command)
{
    if (!command)
        return;
    if (IApplicationWithUndoStack *stack = undoStack())
        stack->Push(command);
    else
        delete command;
}

void beginMacro(const QString &name)
{
    if (IApplicationWithUndoStack *stack = undoStack())
        stack->BeginMacro(name);
}

void endMacro(const QString &name)
{
    if (IApplicationWithUndoStack *stack = undoStack())
        stack->EndMacro(name);
}

} // namespace ZGUndoFramework
