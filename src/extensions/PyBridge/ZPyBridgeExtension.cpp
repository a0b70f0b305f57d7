#include "ZPyBridgeExtension.h"

#include "SettingRegistrar.h"
#include "ZPythonPortabilityController.h"

#include <ZAbstractAppConfig.h>
#include <ZApplicationDispatcher.h>
#include <ZAvailableFiltersWidget.h>
#include <ZBranding.h>
#include <ZDockAnimationGuard.h>
#include <ZDockWidget.h>
#include <ZDocumentArea.h>
#include <ZDocumentWindow.h>
#include <ZFilterGroup.h>
#include <ZFiltersWidget.h>
#include <ZMainWindow.h>
#include <ZObjectClasses.h>
#include <ZPythonAnalysisNode.h>
#include <ZPythonEnvironmentRegistry.h>
#include <ZPythonFilter.h>
#include <ZPythonReplWidget.h>
#include <ZPythonScriptRegistry.h>
#include <ZPythonScriptsWidget.h>
#include <ZScriptRuntimeRouter.h>
#include <ZSharedSegmentPool.h>

#include <QtCore/QDebug>
#include <QtGui/QAction>

namespace {

const char scriptsDockKey[] = "python/scripts_dock_visible";
const char consoleDockKey[] = "python/console_dock_visible";

QVariant emptyString() { return QVariant(QString()); }
QVariant bundledName() { return QVariant(QStringLiteral("bundled")); }
QVariant defaultTimeout() { return QVariant(30); }
QVariant defaultPoolCap() { return QVariant(256); }
QVariant falseValue() { return QVariant(false); }
QVariant emptyBytes() { return QVariant(QByteArray()); }

const SettingRegistrar settings[] = {
    {"python/environments", emptyString, false},
    {"python/selected_env", bundledName, false},
    {"python/pinned_scripts", emptyString, false},
    {"python/pinned_script_folders", emptyString, false},
    {"python/expanded_script_folders", emptyString, false},
    {"python/default_timeout_sec", defaultTimeout, false},
    {"python/shm_pool_cap_mib", defaultPoolCap, false},
    {scriptsDockKey, falseValue, false},
    {consoleDockKey, falseValue, false},
    {"python/script_editor_geometry", emptyBytes, false},
};

ZMainWindow *mainWindow()
{
    ZApplicationDispatcher *dispatcher = zAD();
    return dispatcher ? dispatcher->mainWindow() : nullptr;
}

QWidget *makePlaceholder(QWidget *parent)
{
    auto *placeholder = new QWidget(parent);
    placeholder->setAutoFillBackground(true);
    placeholder->setMinimumSize(260, 180);
    return placeholder;
}

} // namespace

ZPyBridgeExtension::ZPyBridgeExtension(QObject *parent) : ZExtension(parent) {}

// Covers the case where shutdown was not called. The registry is still alive in this body, because
// QObject deletes its children afterwards; after a regular shutdown this is a second call.
ZPyBridgeExtension::~ZPyBridgeExtension()
{
    if (scriptRegistry)
        scriptRegistry->shutdownResolver();
}

QString ZPyBridgeExtension::displayName() const
{
    return tr("Python Scripting");
}

QWidget *ZPyBridgeExtension::createSettingsWidget(QWidget *) const
{
    return nullptr;
}

QByteArray ZPyBridgeExtension::id() const
{
    return QByteArrayLiteral("pybridge");
}

ZVersion ZPyBridgeExtension::version() const
{
    return ZVersion(0, 2, 0);
}

// The order matters: the router takes the environment selected in the registry, the script
// registry takes the router, and uiEnabled must be set before the controller, the filter tree and
// the docks use it.
bool ZPyBridgeExtension::initialize()
{
    ZSharedSegmentPool::cleanupOrphans(QString());
    environmentRegistry = new ZPythonEnvironmentRegistry(this);
    router = new ZScriptRuntimeRouter(environmentRegistry->selected(), this);
    scriptRegistry = new ZPythonScriptRegistry(router, this);
    uiEnabled = ZBranding::pyBridgeUiEnabled();
    qDebug() << "[python] scripting UI" << (uiEnabled ? "enabled" : "hidden");
    portabilityController = new ZPythonPortabilityController(scriptRegistry, environmentRegistry, !uiEnabled, this);
    ZScriptRuntime::setGlobalInstance(router);
    registerQObjectClass(QStringLiteral("ZPythonFilter"), &ZPythonFilter::staticMetaObject);
    registerQObjectClass(QStringLiteral("ZPythonAnalysisNode"), &ZPythonAnalysisNode::staticMetaObject);

    if (ZDocumentArea *area = zAD() ? zAD()->documentArea() : nullptr)
        connect(area, &ZDocumentArea::documentWindowClosed, this, [this] { onDocumentWindowClosed(); });
    if (ZMainWindow *window = mainWindow()) {
        if (ZFiltersWidget *filters = window->filtersWidget())
            connect(filters, &ZFiltersWidget::runAnalysisRequested, this,
                    [this](QObject *node) { onRunAnalysisRequested(node); });
    }
    registerFiltersInTree();
    createDocks();
    return true;
}

bool ZPyBridgeExtension::shutdown()
{
    if (scriptRegistry)
        scriptRegistry->shutdownResolver();
    return true;
}

// Without a filter tree nothing is scanned. With the UI hidden the scripts are scanned all the
// same, but no provider is set, so the tree gets none of them from here.
void ZPyBridgeExtension::registerFiltersInTree()
{
    ZMainWindow *window = mainWindow();
    ZAvailableFiltersWidget *tree = window ? window->availableFiltersWidget() : nullptr;
    if (!tree)
        return;
    if (!uiEnabled) {
        scriptRegistry->scanStatic();
        return;
    }
    // The provider is handed to the tree, which may outlive this extension; the weak pointers let
    // it add nothing once the registry is gone.
    QPointer<ZPythonScriptRegistry> registry(scriptRegistry);
    QPointer<ZScriptRuntimeRouter> runtime(router);
    tree->setDynamicFilterProvider([registry, runtime](ZFilterGroup *group) {
        if (!registry)
            return;
        for (const ZScriptSpec &spec : registry->specs()) {
            if (spec.kind == ZScriptSpec::AnalysisNode)
                new ZPythonAnalysisNode(spec, runtime, group);
            else if (spec.kind == ZScriptSpec::Filter)
                new ZPythonFilter(spec, runtime, group);
        }
    });
    // Connected before the scan, so that a change it reports already rebuilds the tree.
    connect(scriptRegistry, &ZPythonScriptRegistry::scriptsChanged, tree,
            &ZAvailableFiltersWidget::rebuildDynamicFilters);
    scriptRegistry->scanStatic();
}

void ZPyBridgeExtension::createDocks()
{
    ZMainWindow *window = mainWindow();
    if (!window)
        return;
    ZDockAnimationGuard guard(window);
    struct DockSpec
    {
        QPointer<ZDockWidget> &dock;
        QPointer<QWidget> &placeholder;
        QString title;
        const char *objectName;
        Qt::DockWidgetArea area;
        const char *key;
        void (ZPyBridgeExtension::*ensure)();
    };
    DockSpec docks[] = {
        {scriptsDock, scriptsPlaceholder, tr("Python Scripts"), "PythonScriptsDock", Qt::RightDockWidgetArea,
         scriptsDockKey, &ZPyBridgeExtension::ensureScriptsContent},
        {consoleDock, consolePlaceholder, tr("Python Console"), "PythonConsoleDock", Qt::BottomDockWidgetArea,
         consoleDockKey, &ZPyBridgeExtension::ensureConsoleContent},
    };
    for (DockSpec &spec : docks) {
        auto *dock = new ZDockWidget(window);
        dock->setWindowTitle(spec.title);
        // QMainWindow saves and restores dock layouts by object name, so this name must stay fixed
        // and untranslated, unlike the title.
        dock->setObjectName(QString::fromLatin1(spec.objectName));
        dock->setAutoFillBackground(true);
        QWidget *placeholder = makePlaceholder(dock);
        dock->setWidget(placeholder);
        window->addDock(dock, spec.area);
        // With the UI hidden a stored true still gives false here, and the setting is left as it
        // was.
        const bool visible = uiEnabled
                && ZAbstractAppConfig::setting(QString::fromLatin1(spec.key), false).toBool();
        dock->setVisible(visible);
        spec.dock = dock;
        spec.placeholder = placeholder;
    }
    // Signals are connected in a second pass, after both docks have been added and given their
    // first visibility, so that this setup is not saved as the user's choice.
    for (DockSpec &spec : docks) {
        ZDockWidget *dock = spec.dock;
        if (uiEnabled) {
            const QString key = QString::fromLatin1(spec.key);
            const auto ensure = spec.ensure;
            connect(dock, &QDockWidget::visibilityChanged, this, [this, dock, key, ensure](bool visible) {
                // A dock tabbed away or covered is still open.
                ZAbstractAppConfig::setSetting(key, !dock->isHidden());
                // Queued, so the dock's widget is replaced after the signal has been handled and
                // not in the middle of it. Repeated calls do nothing once the real content is in
                // place.
                if (visible)
                    QMetaObject::invokeMethod(this, [this, ensure] { (this->*ensure)(); }, Qt::QueuedConnection);
            });
        } else {
            dock->toggleViewAction()->setVisible(false);
            dock->hide();
            // Something else may still show the dock, such as a restored window layout, so it is
            // hidden again. The queued call has the dock as its context, so it is dropped if the
            // dock is deleted first.
            connect(dock, &QDockWidget::visibilityChanged, this, [dock](bool visible) {
                if (!visible)
                    return;
                QMetaObject::invokeMethod(dock, [dock] {
                    ZDockAnimationGuard again(qobject_cast<QMainWindow *>(dock->parentWidget()));
                    dock->hide();
                }, Qt::QueuedConnection);
            });
        }
    }
}

// Builds the scripts widget once: a widget other than the placeholder means it is already there
// and is kept.
void ZPyBridgeExtension::ensureScriptsContent()
{
    if (!scriptsDock)
        return;
    QWidget *current = scriptsDock->widget();
    if (current && current != scriptsPlaceholder)
        return;
    QWidget *old = scriptsPlaceholder;
    scriptsPlaceholder = nullptr;
    auto *content = new ZPythonScriptsWidget(router, scriptRegistry, environmentRegistry, scriptsDock);
    scriptsDock->setWidget(content);
    // setWidget does not delete the widget it replaces, so the placeholder is deleted here, once
    // it is out of the dock.
    delete old;
    scriptsDock->update();
    fitFloatingDock(scriptsDock);
    if (router)
        router->warmInteractive();
}

void ZPyBridgeExtension::ensureConsoleContent()
{
    if (!consoleDock)
        return;
    QWidget *current = consoleDock->widget();
    if (current && current != consolePlaceholder)
        return;
    QWidget *old = consolePlaceholder;
    consolePlaceholder = nullptr;
    auto *content = new ZPythonReplWidget(router ? router->interactive() : nullptr, environmentRegistry, consoleDock);
    consoleDock->setWidget(content);
    delete old;
    consoleDock->update();
    fitFloatingDock(consoleDock);
    if (router)
        router->warmInteractive();
}

void ZPyBridgeExtension::fitFloatingDock(ZDockWidget *dock)
{
    if (!dock || !dock->isFloating() || !dock->widget())
        return;
    QWidget *content = dock->widget();
    // Only grows the dock: at 500 by 180, with a size hint of 400 by 300 and a minimum hint of 420
    // by 200, it becomes 500 by 300.
    dock->resize(dock->size().expandedTo(content->sizeHint().expandedTo(content->minimumSizeHint())));
}

void ZPyBridgeExtension::onDocumentWindowClosed()
{
    if (!router)
        return;
    // A closed window's runs were cancelled as its document went; whatever
    // else has lost its requester goes too.
    router->cancelOrphanedRuns();
    router->releaseDocumentBinding();
}

void ZPyBridgeExtension::onRunAnalysisRequested(QObject *node)
{
    auto *analysis = qobject_cast<ZPythonAnalysisNode *>(node);
    if (!analysis)
        return;
    // The dock may never have been shown and still hold its placeholder; without the real widget
    // there would be nothing to run the script.
    ensureScriptsContent();
    if (auto *widget = scriptsDock ? qobject_cast<ZPythonScriptsWidget *>(scriptsDock->widget()) : nullptr) {
        // The node asked for is the one that runs, not whatever the list has selected.
        widget->selectScript(analysis->storedScriptId());
        widget->runSelectedAnalysis();
    }
}

void ZPyBridgeExtension::showDock()
{
    if (!uiEnabled)
        return;
    // The dock is missing if there was no main window during initialize. createDocks can return
    // without one again, hence the second check below.
    if (!scriptsDock)
        createDocks();
    ensureScriptsContent();
    if (scriptsDock) {
        scriptsDock->show();
        scriptsDock->raise();
    }
}

// Follows showDock step for step; raise matters when another tab covers the dock.
void ZPyBridgeExtension::showConsole()
{
    if (!uiEnabled)
        return;
    if (!consoleDock)
        createDocks();
    ensureConsoleContent();
    if (consoleDock) {
        consoleDock->show();
        consoleDock->raise();
    }
}
