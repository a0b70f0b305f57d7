#pragma once

#include "zfw_global.h"

#include <QtCore/QPointer>

class ZDocumentArea;
class ZMainWindow;

// Where extensions find the application's main window and document area.
class ZFW_EXPORT ZApplicationDispatcher
{
public:
    static ZApplicationDispatcher *instance();

    ZMainWindow *mainWindow() const;
    ZDocumentArea *documentArea() const;
    // Called by the main window as it is made and destroyed.
    void setMainWindow(ZMainWindow *window);

private:
    ZApplicationDispatcher() = default;
    QPointer<ZMainWindow> m_mainWindow;
};

// The dispatcher of the application.
ZFW_EXPORT ZApplicationDispatcher *zAD();
