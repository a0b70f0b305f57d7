#pragma once

#include "zfw_global.h"

#include <ZApplicationUndoStack.h>

#include <QtCore/QPointer>

// While it exists, the steps that reach the application's undo stack go to
// the given stack (a document's); the one before is restored at its end.
// Scopes nest. Without the program's application object it does nothing.
class ZFW_EXPORT ZUndoTarget
{
public:
    explicit ZUndoTarget(ZApplicationUndoStack *stack);
    ~ZUndoTarget();

    ZUndoTarget(const ZUndoTarget &) = delete;
    ZUndoTarget &operator=(const ZUndoTarget &) = delete;

private:
    QPointer<ZApplicationUndoStack> m_before;
    bool m_routed = false;
};
