#include "ZApplicationDispatcher.h"

#include "ZMainWindow.h"

ZApplicationDispatcher *ZApplicationDispatcher::instance()
{
    static ZApplicationDispatcher dispatcher;
    return &dispatcher;
}

ZMainWindow *ZApplicationDispatcher::mainWindow() const
{
    return m_mainWindow;
}

ZDocumentArea *ZApplicationDispatcher::documentArea() const
{
    return m_mainWindow ? m_mainWindow->documentArea() : nullptr;
}

void ZApplicationDispatcher::setMainWindow(ZMainWindow *window)
{
    m_mainWindow = window;
}

ZApplicationDispatcher *zAD()
{
    return ZApplicationDispatcher::instance();
}
