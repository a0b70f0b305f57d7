#include "ZUndoTarget.h"

#include "Application.h"

ZUndoTarget::ZUndoTarget(ZApplicationUndoStack *stack)
{
    if (Application *app = Application::instance()) {
        m_before = app->routeUndoTo(stack);
        m_routed = true;
    }
}

ZUndoTarget::~ZUndoTarget()
{
    if (!m_routed)
        return;
    if (Application *app = Application::instance())
        app->routeUndoTo(m_before);
}
