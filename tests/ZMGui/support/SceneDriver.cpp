/*
 * Turns user actions into mouse and key events and delivers them to the scene synchronously. The
 * public methods end in sendMouse or sendKey, which announce the input to the host, let it take
 * the event, pass it to the scene otherwise, and close the input again. The event loop then runs,
 * after endInput, so that what it triggers counts as happening between inputs. The held buttons
 * and the last position carry over from one mouse event to the next.
 */
#include "SceneDriver.h"

#include "PlacerHost.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsSceneMouseEvent>

SceneDriver::SceneDriver(QGraphicsScene *scene, PlacerHost *host) : m_scene(scene), m_host(host)
{
    // As in the active window of the program: focus is given and taken at
    // once, not kept passively for a later activation.
    if (!m_scene->isActive()) {
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(m_scene, &activate);
    }
}

void SceneDriver::move(const QPointF &pos, Qt::KeyboardModifiers modifiers)
{
    // A move changes no button; the ones still held come from m_buttons.
    sendMouse(QEvent::GraphicsSceneMouseMove, pos, Qt::NoButton, modifiers);
}

void SceneDriver::press(const QPointF &pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    sendMouse(QEvent::GraphicsSceneMousePress, pos, button, modifiers);
}

void SceneDriver::release(const QPointF &pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    sendMouse(QEvent::GraphicsSceneMouseRelease, pos, button, modifiers);
}

void SceneDriver::click(const QPointF &pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    press(pos, button, modifiers);
    release(pos, button, modifiers);
}

void SceneDriver::doubleClick(const QPointF &pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    press(pos, button, modifiers);
    release(pos, button, modifiers);
    sendMouse(QEvent::GraphicsSceneMouseDoubleClick, pos, button, modifiers);
    release(pos, button, modifiers);
}

void SceneDriver::keyPress(int key, Qt::KeyboardModifiers modifiers)
{
    sendKey(QEvent::KeyPress, key, modifiers);
}

void SceneDriver::keyRelease(int key, Qt::KeyboardModifiers modifiers)
{
    sendKey(QEvent::KeyRelease, key, modifiers);
}

void SceneDriver::key(int key, Qt::KeyboardModifiers modifiers)
{
    keyPress(key, modifiers);
    keyRelease(key, modifiers);
}

void SceneDriver::settle()
{
    QCoreApplication::processEvents();
    // Run outside a running event loop, processEvents leaves deleteLater() requests pending, so
    // they are sent here explicitly; nullptr means for all receivers.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void SceneDriver::sendMouse(QEvent::Type type, const QPointF &pos, Qt::MouseButton button,
                            Qt::KeyboardModifiers modifiers)
{
    // Updated before the event is built, since Qt reports the state after the change: a press
    // includes its own button, a release no longer does. Left press, right press, left release
    // gives Left, then Left and Right, then Right.
    if (type == QEvent::GraphicsSceneMousePress || type == QEvent::GraphicsSceneMouseDoubleClick)
        m_buttons |= button;
    else if (type == QEvent::GraphicsSceneMouseRelease)
        m_buttons &= ~Qt::MouseButtons(button);

    QGraphicsSceneMouseEvent event(type);
    event.setScenePos(pos);
    event.setScreenPos(pos.toPoint());
    event.setLastScenePos(m_lastPos);
    event.setLastScreenPos(m_lastPos.toPoint());
    event.setButton(button);
    event.setButtons(m_buttons);
    event.setModifiers(modifiers);
    if (button != Qt::NoButton) {
        event.setButtonDownScenePos(button, pos);
        event.setButtonDownScreenPos(button, pos.toPoint());
    }
    // Events start out accepted. Clearing the flag first, as QGraphicsView does, lets a later
    // accepted state mean that an item took the event.
    event.setAccepted(false);
    // Stored after the event has read the old value, so that lastScenePos is the previous input's
    // position; for the first input it is (0,0).
    m_lastPos = pos;

    if (m_host)
        m_host->beginInput();
    // A mouse event that the host routes itself does not reach the scene a second time.
    if (!m_host || !m_host->routeMouse(&event))
        QCoreApplication::sendEvent(m_scene, &event);
    if (m_host)
        m_host->endInput();
    afterInput();
}

void SceneDriver::sendKey(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent event(type, key, modifiers);
    if (m_host)
        m_host->beginInput();
    // The host is offered key releases but not presses; a press goes straight to the scene.
    if (!m_host || type != QEvent::KeyRelease || !m_host->routeKeyRelease(key))
        QCoreApplication::sendEvent(m_scene, &event);
    if (m_host)
        m_host->endInput();
    afterInput();
}

void SceneDriver::afterInput()
{
    // With autoSettle off, posted events and deferred deletes stay pending until settle() is
    // called, so several inputs can arrive in one go.
    if (m_autoSettle)
        settle();
}
