/*
 * Carries a placer from its entry into the scene to its deferred deletion. The route functions act
 * only until the first left press has been passed on or the placement has ended. A cancel gesture
 * merely calls the placer's cancel(); the host's own state changes when the resulting signal
 * arrives, is logged and leads to end().
 */
#include "PlacerHost.h"

#include <ZGIPlacerBase.h>

#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsSceneMouseEvent>

PlacerHost::PlacerHost(QGraphicsScene *scene, QObject *parent) : QObject(parent), m_scene(scene) {}

PlacerHost::~PlacerHost()
{
    // A placer still placing goes with the host, as with a closed document.
    if (m_placer)
        delete static_cast<QGraphicsItem *>(m_placer.data());
}

// Resets the flags for a new placement but keeps the log, so entries of an earlier one still count
// until clearLog().
void PlacerHost::host(ZGIPlacerBase *placer, QGraphicsItem *parentItem)
{
    m_placer = placer;
    m_routed = false;
    m_ended = false;
    if (parentItem)
        placer->setParentItem(parentItem);
    else
        m_scene->addItem(placer);
    connect(placer, &ZGIPlacerBase::placeComplete, this, [this] { record(QStringLiteral("complete")); });
    connect(placer, &ZGIPlacerBase::placeFinished, this, [this] {
        record(QStringLiteral("finished"));
        end();
    });
    connect(placer, &ZGIPlacerBase::placeCancelled, this, [this] {
        record(QStringLiteral("cancelled"));
        end();
    });
}

int PlacerHost::count(const QString &signal) const
{
    int n = 0;
    for (const QString &entry : m_log) {
        // Both forms count: a log holding only "finished!" gives 1 for "finished".
        if (entry == signal || entry == signal + QLatin1Char('!'))
            ++n;
    }
    return n;
}

bool PlacerHost::routeMouse(QGraphicsSceneMouseEvent *event)
{
    if (!m_placer || m_routed || m_ended)
        return false;
    if (event->type() == QEvent::GraphicsSceneMousePress && event->button() == Qt::LeftButton) {
        m_routed = true;
        // sendEvent hands the event straight to the placer, so the item position has to be put
        // into the placer's coordinates here.
        event->setPos(m_placer->mapFromScene(event->scenePos()));
        m_scene->sendEvent(m_placer, event);
        return true;
    }
    if (event->type() == QEvent::GraphicsSceneMouseRelease && event->button() == Qt::RightButton) {
        m_placer->cancel();
        return true;
    }
    return false;
}

bool PlacerHost::routeKeyRelease(int key)
{
    if (!m_placer || m_routed || m_ended || key != Qt::Key_Escape)
        return false;
    m_placer->cancel();
    return true;
}

void PlacerHost::record(const QString &name)
{
    m_log << (m_inInput > 0 ? name + QLatin1Char('!') : name);
}

void PlacerHost::end()
{
    // A second cancel gesture before the deferred delete must not delete
    // twice, nor touch a placer that a closed scene has already deleted.
    if (m_ended)
        return;
    m_ended = true;
    if (m_placer)
        m_placer->deleteLater();
}
