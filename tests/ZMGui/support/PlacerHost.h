#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>

class QGraphicsItem;
class QGraphicsScene;
class QGraphicsSceneMouseEvent;
#include <ZGIPlacerBase.h>

// Plays the program's part around one placer, as the program will: adds the
// placer to the scene (top-level or under an image item), routes the first
// left press to it, cancels by itself on Escape or a right click before that
// press (no handle watches then), holds the placer through a guarded pointer
// and deletes it later, once, after placeFinished or placeCancelled, never
// inside those signals.
//
// Every signal is logged by name; a signal that arrives while an input is
// being delivered (see beginInput) is logged with a trailing '!'.
class PlacerHost : public QObject
{
    Q_OBJECT

public:
    explicit PlacerHost(QGraphicsScene *scene, QObject *parent = nullptr);
    ~PlacerHost() override;

    // Takes the placer for one placement; parentItem, when given, carries it.
    void host(ZGIPlacerBase *placer, QGraphicsItem *parentItem = nullptr);

    ZGIPlacerBase *placer() const { return m_placer; }
    bool routed() const { return m_routed; }
    bool ended() const { return m_ended; }
    QStringList log() const { return m_log; }
    int count(const QString &signal) const;
    void clearLog() { m_log.clear(); }

    // What the program's view does with a scene event before the scene sees
    // it: true when the host took it (the first left press, or a cancel
    // gesture before it).
    bool routeMouse(QGraphicsSceneMouseEvent *event);
    bool routeKeyRelease(int key);

    // Marks the delivery of one input, so that signals emitted inside it are
    // told apart from those emitted from the event loop.
    void beginInput() { ++m_inInput; }
    void endInput() { --m_inInput; }

private:
    void record(const QString &name);
    void end();

    QGraphicsScene *m_scene;
    QPointer<ZGIPlacerBase> m_placer;
    QStringList m_log;
    int m_inInput = 0;
    bool m_routed = false;
    bool m_ended = false;
};
