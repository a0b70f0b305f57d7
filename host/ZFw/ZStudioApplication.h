#pragma once

#include "zfw_global.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>

class ZDeviceManager;
class ZExtension;
class ZPluginSet;
class ZStudioApplicationPrivate;

// The framework's side of the application object: its initialisation, the
// splash screen and the device and extension plug-ins.
class ZFW_EXPORT ZStudioApplication
{
public:
    ZStudioApplication();
    virtual ~ZStudioApplication();

    // Before the application object exists: settings of the graphics system
    // that must be made before the first window.
    static void fixGraphicsSystem();
    // Before the application object exists: the value types that travel in
    // queued signals and settings.
    static void registerMetaTypes();

    // Creates the work folders; false (with a log line) when the application
    // cannot run.
    bool init();
    bool isTestMode() const;

    // The brand's artwork with the product's name, until closeSplashScreen.
    void showSplashScreen();
    void closeSplashScreen();
    bool isSplashScreenShown() const;

    // Loads the device plug-ins of the folder and starts listing their
    // devices on a thread of their own; the device manager adds them as they
    // come (deviceManager()->waitForEnumeration() waits for the last).
    void loadDevices(const QString &folder);
    // Loads the extension plug-ins of the folder and initialises them. An
    // extension whose IID is loaded already (the copy of an installed one in
    // the work folder) is not loaded again.
    void loadExtensions(const QString &folder);
    // Shuts the initialised extensions down, the last loaded first; once.
    void shutdownExtensions();

    ZPluginSet *plugins() const;
    ZDeviceManager *deviceManager() const;
    QList<ZExtension *> extensions() const;

protected:
    void setTestMode(bool testMode);

private:
    ZStudioApplication(const ZStudioApplication &) = delete;
    ZStudioApplication &operator=(const ZStudioApplication &) = delete;
    std::unique_ptr<ZStudioApplicationPrivate> d;
};
