#pragma once

#include "zmgui_global.h"

#include <ZConnection.h>

#include <QtCore/QList>

class IGItem;
class QString;

// Binds the drags of an editor's handles to undo macros: a press on a handle
// opens a macro of the given name on the application's undo stack, the
// release closes it, so all that one drag pushes is one undo step.
//
// A macro that a handle opened is also closed when the handle loses the
// mouse grab without a release, and when the binding goes (its editor or the
// handle destroyed mid-drag): an undo stack left inside an open macro refuses
// undo and redo and swallows every later push.
class ZMGUI_EXPORT IZGIUndo
{
public:
    IZGIUndo() = default;
    IZGIUndo(const IZGIUndo &) = default;
    IZGIUndo &operator=(const IZGIUndo &) = default;
    virtual ~IZGIUndo();

    // The connections of the binding, the press connection first; dropping
    // them unbinds the handle (and closes a macro it left open).
    QList<ZConnection<>> bindEditorHandleToMacro(IGItem *handle, const QString &macroName);
    // The same binding under its older name, kept for callers that use it.
    QList<ZConnection<>> bindEditorHangleToMacro(IGItem *handle, const QString &macroName);
};
