#pragma once

#include "zcore_global.h"

class QString;
class QUndoCommand;

// The application's undo stack, found by a dynamic cast of the application
// object. Every interactive change of the document goes through it.
class ZCORE_EXPORT IApplicationWithUndoStack
{
public:
    IApplicationWithUndoStack();
    virtual ~IApplicationWithUndoStack();

    // Takes ownership of the command and runs its redo.
    virtual void Push(QUndoCommand *command) = 0;
    // Commands pushed between a BeginMacro and the EndMacro of the same name
    // form one undo step.
    virtual void BeginMacro(const QString &name) = 0;
    virtual void EndMacro(const QString &name) = 0;

    IApplicationWithUndoStack(const IApplicationWithUndoStack &) = default;
    IApplicationWithUndoStack &operator=(const IApplicationWithUndoStack &) = default;
};
