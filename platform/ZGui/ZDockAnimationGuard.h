#pragma once

#include "zgui_global.h"

#include <QtCore/QPointer>
#include <QtWidgets/QMainWindow>

// Switches a main window's dock animation off while it lives (docks added
// or restored in a burst then take their places at once) and restores the
// window's options when it goes.
class ZGUI_EXPORT ZDockAnimationGuard
{
public:
    explicit ZDockAnimationGuard(QMainWindow *window);
    ~ZDockAnimationGuard();

    ZDockAnimationGuard(const ZDockAnimationGuard &) = delete;
    ZDockAnimationGuard &operator=(const ZDockAnimationGuard &) = delete;

private:
    QPointer<QMainWindow> m_window;
    QMainWindow::DockOptions m_options;
};
