/*
 * Saves the dock options on construction and writes back the whole set on destruction.
 */
#include "ZDockAnimationGuard.h"

ZDockAnimationGuard::ZDockAnimationGuard(QMainWindow *window) : m_window(window)
{
    if (m_window) {
        m_options = m_window->dockOptions();
        m_window->setDockOptions(m_options & ~QMainWindow::AnimatedDocks);
    }
}

ZDockAnimationGuard::~ZDockAnimationGuard()
{
    // The QPointer is null if the window went first.
    if (m_window)
        m_window->setDockOptions(m_options);
}
