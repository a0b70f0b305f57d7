#pragma once

#include <QtCore/QEvent>
#include <QtCore/QPointF>
#include <QtCore/Qt>

class PlacerHost;
class QGraphicsScene;
class QGraphicsSceneMouseEvent;

// Plays the user on a scene without any window: moves, presses, releases,
// clicks, double clicks and keys, in scene coordinates and with modifiers,
// sent to the scene as scene events, so that the scene's grab stack routes
// them as it would in a view. Buttons held are tracked, so a move after a
// press carries the left button. When a host is given, every input passes it
// first, as the program's view would. The scene is made active, as in the
// program's active window.
//
// After each input the driver runs the event loop once and deletes what was
// deleted later (autoSettle), as the program's event loop would between two
// inputs of the user.
class SceneDriver
{
public:
    explicit SceneDriver(QGraphicsScene *scene, PlacerHost *host = nullptr);

    void move(const QPointF &pos, Qt::KeyboardModifiers modifiers = {});
    void press(const QPointF &pos, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {});
    void release(const QPointF &pos, Qt::MouseButton button = Qt::LeftButton,
                 Qt::KeyboardModifiers modifiers = {});
    void click(const QPointF &pos, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {});
    // As Qt delivers it on the widget path: press, release, double click,
    // release.
    void doubleClick(const QPointF &pos, Qt::MouseButton button = Qt::LeftButton,
                     Qt::KeyboardModifiers modifiers = {});
    void keyPress(int key, Qt::KeyboardModifiers modifiers = {});
    void keyRelease(int key, Qt::KeyboardModifiers modifiers = {});
    void key(int key, Qt::KeyboardModifiers modifiers = {});

    // One pass of the event loop, then the deferred deletes.
    static void settle();
    void setAutoSettle(bool on) { m_autoSettle = on; }

    QPointF lastPos() const { return m_lastPos; }
    Qt::MouseButtons buttons() const { return m_buttons; }
    QGraphicsScene *scene() const { return m_scene; }

private:
    void sendMouse(QEvent::Type type, const QPointF &pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void sendKey(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers);
    void afterInput();

    QGraphicsScene *m_scene;
    PlacerHost *m_host;
    QPointF m_lastPos;
    Qt::MouseButtons m_buttons;
    bool m_autoSettle = true;
};
