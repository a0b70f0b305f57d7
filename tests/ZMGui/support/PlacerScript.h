#pragma once

#include <QtCore/QString>

class PlacerHost;
class QGraphicsScene;
class SceneDriver;

// Runs one placement of a tool from a script, through a SceneDriver and a
// PlacerHost, and checks it on the way.
//
// A script is a list of inputs separated by ';'. Each input is a verb, an
// optional position "x,y" (the last one when left out) and optional
// modifiers "ctrl", "shift", "alt"; then optionally "=> x,y x,y ..." (the
// measurement's points after the input) and "@ x,y" (where the handle that
// holds the grab stands, in placer coordinates), "r=deg" (its rotation) or
// "@ none" (no handle holds the grab).
// Verbs: press, release, move, click, dclick (press, release, double click,
// release, as on the widget path), rpress, rrelease, rclick, mpress,
// mrelease, esc (Escape pressed and released), escpress, escrelease, settle.
// A verb ending in '!' is not followed by a pass of the event loop.
//
// After every input all points and the measurement's bounds are finite,
// placeComplete and placeFinished come at most once, and placeFinished never
// comes inside an input (unless the tool finishes in the event). At the end
// the host's log of signals ("name" from the event loop, "name!" inside an
// input) must equal expectedLog, and a finished or cancelled placer must be
// gone.
class PlacerScript
{
public:
    explicit PlacerScript(const QString &tool);
    ~PlacerScript();

    // Fails the current test (QTest) on the first mismatch.
    void run(const QString &script, const QString &expectedLog);

    void setFinishesInEvent(bool on) { m_finishesInEvent = on; }

    QGraphicsScene *scene() const { return m_scene; }
    PlacerHost *host() const { return m_host; }
    SceneDriver *driver() const { return m_driver; }

private:
    QString m_tool;
    QGraphicsScene *m_scene;
    PlacerHost *m_host;
    SceneDriver *m_driver;
    bool m_finishesInEvent = false;
};
