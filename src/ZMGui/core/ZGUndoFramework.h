#pragma once

#include "zmgui_global.h"

class QString;
class QUndoCommand;

// Every interactive change goes through the application's undo stack, looked
// up on the application object anew at each call. Where the application has
// none, a critical message is logged and nothing happens (a command handed to
// push() is deleted).
namespace ZGUndoFramework {

ZMGUI_EXPORT bool hasUndoStack();
ZMGUI_EXPORT void push(QUndoCommand *command);
ZMGUI_EXPORT void beginMacro(const QString &name);
ZMGUI_EXPORT void endMacro(const QString &name);

} // namespace ZGUndoFramework
