#include "ZMeasureTools.h"

#include "ZDocumentArea.h"
#include "ZDocumentScene.h"
#include "ZDocumentWindow.h"
#include "ZMeasurePlacement.h"
#include "ZToolRegistry.h"

#include <ZAbstractAppConfig.h>

#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QActionGroup>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolBar>

namespace {
const char continuousKey[] = "elements/view/continiuous_create_mode";
}

ZMeasureTools::ZMeasureTools(ZDocumentArea *area, QWidget *parent)
    : QObject(parent)
    , m_area(area)
    , m_menu(new QMenu(tr("&Measure"), parent))
    , m_toolBar(new QToolBar(tr("Measure"), parent))
    , m_group(new QActionGroup(this))
{
    m_menu->setObjectName(QStringLiteral("MeasureMenu"));
    m_toolBar->setObjectName(QStringLiteral("MeasureToolBar"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const ZToolRegistry::Tool &tool : ZToolRegistry::tools()) {
        if (!tool.placeable)
            continue;
        auto *action = new QAction(tool.caption, m_group);
        action->setObjectName(QStringLiteral("tool_") + tool.className);
        action->setData(tool.className);
        action->setCheckable(true);
        // Captions repeat ("Angle", "Circle"...): the tips tell the tools apart.
        action->setStatusTip(tool.description);
        action->setToolTip(tool.description);
        m_menu->addAction(action);
        m_toolBar->addAction(action);
    }
    connect(m_group, &QActionGroup::triggered, this, &ZMeasureTools::onTriggered);
    if (m_area) {
        connect(m_area, &ZDocumentArea::documentWindowActivated, this, &ZMeasureTools::onActiveWindowChanged);
        connect(m_area, &ZDocumentArea::documentWindowOpened, this, &ZMeasureTools::updateEnabled);
        connect(m_area, &ZDocumentArea::documentWindowClosed, this, [this](ZDocumentWindow *window) {
            // A closing document's placement ends with the close, not later
            // with the window's deferred delete.
            if (m_scene && window && window->scene() == m_scene)
                stop();
            QTimer::singleShot(0, this, &ZMeasureTools::updateEnabled);
        });
    }
    updateEnabled();
}

ZMeasureTools::~ZMeasureTools()
{
    if (m_scene)
        disconnect(m_scene, nullptr, this, nullptr);
}

QMenu *ZMeasureTools::menu() const
{
    return m_menu;
}

QToolBar *ZMeasureTools::toolBar() const
{
    return m_toolBar;
}

QList<QAction *> ZMeasureTools::actions() const
{
    return m_group->actions();
}

QAction *ZMeasureTools::action(const QString &className) const
{
    for (QAction *action : m_group->actions()) {
        if (action->data().toString() == className)
            return action;
    }
    return nullptr;
}

QString ZMeasureTools::activeTool() const
{
    return m_active;
}

ZDocumentScene *ZMeasureTools::activeScene() const
{
    if (!m_area)
        return nullptr;
    ZDocumentWindow *window = m_area->activeDocumentWindow();
    if (!window) {
        // Offscreen and before the first activation the area may have no
        // active window yet; the only one is then the one meant.
        const QList<ZDocumentWindow *> windows = m_area->documentWindows();
        if (windows.size() == 1)
            window = windows.first();
    }
    return window ? window->scene() : nullptr;
}

void ZMeasureTools::choose(const QString &className)
{
    QAction *toolAction = action(className);
    if (!toolAction || !toolAction->isEnabled())
        return;
    toolAction->trigger();
}

void ZMeasureTools::stop()
{
    m_active.clear();
    uncheck();
    if (m_scene)
        m_scene->cancelPlacement();
}

void ZMeasureTools::onTriggered(QAction *action)
{
    const QString className = action->data().toString();
    if (!action->isChecked()) {
        stop();
        return;
    }
    m_active = className;
    if (!startOn(activeScene()))
        stop();
}

bool ZMeasureTools::startOn(ZDocumentScene *scene)
{
    if (!scene || m_active.isEmpty())
        return false;
    if (m_scene && m_scene != scene) {
        disconnect(m_scene, nullptr, this, nullptr);
        m_switching = true;
        m_scene->cancelPlacement();
        m_switching = false;
    }
    if (m_scene != scene) {
        m_scene = scene;
        connect(scene, &ZDocumentScene::placementEnded, this,
                [this, scene](bool placed) { onPlacementEnded(scene, placed); });
        // A closing document takes its placement with it.
        connect(scene, &QObject::destroyed, this, [this] {
            m_active.clear();
            uncheck();
        });
    }
    // The placement of the tool before ends here (a switch, not a cancel of
    // the user's).
    m_switching = true;
    ZMeasurePlacement *placement = scene->beginPlacement(m_active);
    m_switching = false;
    return placement != nullptr;
}

void ZMeasureTools::onPlacementEnded(ZDocumentScene *scene, bool placed)
{
    if (m_switching || scene != m_scene)
        return;
    const bool continuous = ZAbstractAppConfig::setting(QString::fromLatin1(continuousKey), true).toBool();
    if (!placed || !continuous || m_active.isEmpty()) {
        m_active.clear();
        uncheck();
        return;
    }
    // The next placement of the same tool, once the finished placer's signal
    // has returned.
    const QString tool = m_active;
    QPointer<ZDocumentScene> guarded(scene);
    QTimer::singleShot(0, this, [this, guarded, tool] {
        if (!guarded || guarded != m_scene || m_active != tool || guarded->placement())
            return;
        if (!startOn(guarded)) {
            m_active.clear();
            uncheck();
        }
    });
}

void ZMeasureTools::onActiveWindowChanged(ZDocumentWindow *window)
{
    updateEnabled();
    ZDocumentScene *scene = window ? window->scene() : nullptr;
    if (scene == m_scene || !m_scene)
        return;
    // Another document: the placement on the one before is cancelled.
    stop();
}

void ZMeasureTools::uncheck()
{
    if (QAction *checked = m_group->checkedAction())
        checked->setChecked(false);
}

void ZMeasureTools::updateEnabled()
{
    const bool enabled = m_area && !m_area->documentWindows().isEmpty();
    m_group->setEnabled(enabled);
}
