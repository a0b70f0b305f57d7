#include "IApplicationWithUndoStack.h"

// Out of line, so that the type information lives in this library and dynamic
// casts of the application object work across libraries.
IApplicationWithUndoStack::IApplicationWithUndoStack() = default;
IApplicationWithUndoStack::~IApplicationWithUndoStack() = default;
