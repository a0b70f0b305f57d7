#pragma once

#include "zfw_global.h"

#include <QtCore/QObject>
#include <QtCore/QPointF>
#include <QtCore/QStringList>

class QGraphicsView;

// For runs that no one watches: plays the user's part from a script once
// the main window is up, one line every stepMs:
//   tool <class name>          chooses a measurement tool
//   action <object name>       triggers a menu action (actionUndo, ...) or
//                              clicks a button ("LiveViewButton", ...)
//   press|release|move|click|dclick <x>,<y>
//                              the left mouse button at a point of the
//                              active document's image, through its view
//   rclick <x>,<y>             the right button
//   wheel <x>,<y> <n> [ctrl]   n notches of the wheel (negative: towards
//                              the user) over a point of the image
//   key <name>                 a key pressed and released on the view
//                              ("Escape", "Delete")
//   probe <x>,<y>              prints "probe x,y -> X,Y", the point in the
//                              main window's pixels
//   screenshot <file>          saves a PNG of the main window
//   wait <ms>                  waits
//   filter <title>             adds the available filter of that title to
//                              the active document
//   console <line>             enters the line in the Python console and,
//                              once Python has answered, prints each line
//                              of the answer as "console: <line>"
//   quit                       quits
// Lines that are empty or begin with '#' are skipped. A line it cannot do
// is reported on standard error and the run ends with exit code 3.
class ZFW_EXPORT ZScriptedInput : public QObject
{
    Q_OBJECT

public:
    ZScriptedInput(const QString &scriptPath, int stepMs = 60, QObject *parent = nullptr);
    ~ZScriptedInput() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void consoleAnswered(const QString &line, const QString &answer);

private:
    void next();
    bool console(const QString &line, int *waitMs);
    bool run(const QString &line, int *waitMs);
    QGraphicsView *view() const;
    bool mouse(const QString &verb, const QPointF &scenePos);

    QStringList m_lines;
    int m_stepMs;
    int m_next = 0;
    int m_consoleTries = 0;
    bool m_waitingForConsole = false;
    bool m_started = false;
};
