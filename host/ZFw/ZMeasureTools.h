#pragma once

#include "zfw_global.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

class QAction;
class QActionGroup;
class QMenu;
class QToolBar;
class ZDocumentArea;
class ZDocumentScene;
class ZDocumentWindow;

// The measurement tools in a tool bar and a Measure menu, one checkable
// action per placeable tool of the registry, captioned from its tool data.
// Choosing a tool starts placing a new measurement on the active document's
// scene; choosing it again, another tool, Escape or a right click before the
// first press, or another document becoming active ends that placement
// without a measurement. With "elements/view/continiuous_create_mode" on
// (the default), a placed measurement is followed by the next placement of
// the same tool until the user cancels.
class ZFW_EXPORT ZMeasureTools : public QObject
{
    Q_OBJECT

public:
    ZMeasureTools(ZDocumentArea *area, QWidget *parent);
    ~ZMeasureTools() override;

    QMenu *menu() const;
    QToolBar *toolBar() const;
    QList<QAction *> actions() const;
    QAction *action(const QString &className) const;
    // The tool being placed, or empty.
    QString activeTool() const;

    ZDocumentScene *activeScene() const;

public Q_SLOTS:
    // As the user choosing the tool's action.
    void choose(const QString &className);
    // Ends the tool's placement, if any.
    void stop();

private:
    void onTriggered(QAction *action);
    void onActiveWindowChanged(ZDocumentWindow *window);
    void onPlacementEnded(ZDocumentScene *scene, bool placed);
    bool startOn(ZDocumentScene *scene);
    void uncheck();
    void updateEnabled();

    ZDocumentArea *m_area;
    QMenu *m_menu;
    QToolBar *m_toolBar;
    QActionGroup *m_group;
    QString m_active;
    QPointer<ZDocumentScene> m_scene;
    bool m_switching = false;
};
