#include "IZGIUndo.h"

#include "IGItem.h"
#include "IGItemProxy.h"
#include "ZGUndoFramework.h"

#include <QtCore/QString>

#include <memory>

namespace {

// The macros one handle has opened and not yet closed. Shared by the
// binding's connections; when the last of them goes, whatever is still open
// is closed.
class OpenMacros
{
public:
    explicit OpenMacros(const QString &name) : m_name(name) {}
    ~OpenMacros() { closeAll(); }
    OpenMacros(const OpenMacros &) = delete;
    OpenMacros &operator=(const OpenMacros &) = delete;

    void open()
    {
        ++m_open;
        ZGUndoFramework::beginMacro(m_name);
    }
    void close()
    {
        if (m_open <= 0)
            return; // not ours: a release without a press of this handle
        --m_open;
        ZGUndoFramework::endMacro(m_name);
    }
    void closeAll()
    {
        while (m_open > 0)
            close();
    }

private:
    QString m_name;
    int m_open = 0;
};

} // namespace

IZGIUndo::~IZGIUndo() = default;

QList<ZConnection<>> IZGIUndo::bindEditorHandleToMacro(IGItem *handle, const QString &macroName)
{
    QList<ZConnection<>> connections;
    if (!handle)
        return connections;
    IGItemProxy *proxy = handle->proxy();
    auto macros = std::make_shared<OpenMacros>(macroName);
    connections << ZConnection<>(QObject::connect(
        proxy, &IGItemProxy::pressed, proxy,
        [macros](Qt::MouseButton, Qt::KeyboardModifiers) { macros->open(); }, Qt::DirectConnection));
    connections << ZConnection<>(QObject::connect(
        proxy, &IGItemProxy::released, proxy,
        [macros](Qt::MouseButton, Qt::KeyboardModifiers) { macros->close(); }, Qt::DirectConnection));
    // A grab lost without a release (another item or a popup took the mouse)
    // ends the drag too. After a normal release nothing is open any more.
    connections << ZConnection<>(QObject::connect(
        proxy, &IGItemProxy::mouseUngrab, proxy, [macros]() { macros->closeAll(); }, Qt::DirectConnection));
    return connections;
}

QList<ZConnection<>> IZGIUndo::bindEditorHangleToMacro(IGItem *handle, const QString &macroName)
{
    return bindEditorHandleToMacro(handle, macroName);
}
