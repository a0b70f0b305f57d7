#pragma once

#include <ZExtension.h>

#include <QtCore/QPointer>

class QWidget;
class ZDockWidget;
class ZPythonEnvironmentRegistry;
class ZPythonPortabilityController;
class ZPythonScriptRegistry;
class ZScriptRuntimeRouter;

// The Python scripting extension: the runtime, the user's scripts as
// filters and analyses, the "Python Scripts" and "Python Console" docks, and
// the install offer for scripts that documents carry. The brand can hide
// everything the user would see; the runtime and the scripts are set up all
// the same.
class ZPyBridgeExtension : public ZExtension
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "extensions.ZPyBridgeExtension")
    Q_INTERFACES(ZExtension)

public:
    explicit ZPyBridgeExtension(QObject *parent = nullptr);
    ~ZPyBridgeExtension() override;

    QString displayName() const override;
    QWidget *createSettingsWidget(QWidget *parent) const override;
    QByteArray id() const override;
    ZVersion version() const override;
    bool initialize() override;
    bool shutdown() override;

    // Slots, not only invokable methods, so that a framework can connect its
    // menu entries to them by name (SLOT(showDock())).
public Q_SLOTS:
    void showDock();
    void showConsole();

private:
    void registerFiltersInTree();
    void createDocks();
    void ensureScriptsContent();
    void ensureConsoleContent();
    void fitFloatingDock(ZDockWidget *dock);
    void onDocumentWindowClosed();
    void onRunAnalysisRequested(QObject *node);

    ZScriptRuntimeRouter *router = nullptr;
    ZPythonScriptRegistry *scriptRegistry = nullptr;
    ZPythonEnvironmentRegistry *environmentRegistry = nullptr;
    ZPythonPortabilityController *portabilityController = nullptr;
    // The docks belong to the main window, which may go first.
    QPointer<ZDockWidget> scriptsDock;
    QPointer<ZDockWidget> consoleDock;
    QPointer<QWidget> scriptsPlaceholder;
    QPointer<QWidget> consolePlaceholder;
    bool uiEnabled = false;
};
