#include "ZStudioApplication.h"

#include "ZPluginSet.h"

#include <ZBranding.h>
#include <ZDevice.h>
#include <ZDeviceManager.h>
#include <ZDeviceRegister.h>
#include <ZExtension.h>
#include <FSUtils.h>
#include <ZApplicationSecurityPolicy.h>
#include <CaptureEngineData.h>
#include <ZMSCustomStep.h>
#include <ZLog.h>
#include <ZStartupTrace.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtGui/QFont>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QSplashScreen>

namespace {
const char logCategory[] = "ZFw";
const char sourcePath[] = "host/ZFw/ZStudioApplication";
} // namespace

class ZStudioApplicationPrivate
{
public:
    bool testMode = false;
    bool extensionsShutDown = false;
    bool devicesTraced = false;
    std::unique_ptr<QSplashScreen> splash;
    ZPluginSet plugins;
    std::unique_ptr<ZDeviceManager> devices;
    QList<QPointer<ZExtension>> extensions;

    ZDeviceManager *deviceManager()
    {
        if (!devices)
            devices = std::make_unique<ZDeviceManager>();
        return devices.get();
    }
};

ZStudioApplication::ZStudioApplication() : d(std::make_unique<ZStudioApplicationPrivate>()) {}

ZStudioApplication::~ZStudioApplication()
{
    shutdownExtensions();
    // Devices go while their plug-ins' code is still loaded (it always is:
    // plug-ins are never unloaded).
    d->devices.reset();
}

void ZStudioApplication::fixGraphicsSystem()
{
    // Widgets that share OpenGL resources between windows need this before
    // the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, true);
    ZStartupTrace::write(QStringLiteral("graphics system fixed"));
}

void ZStudioApplication::registerMetaTypes()
{
    qRegisterMetaType<QList<QString>>("QList<QString>");
    qRegisterMetaType<ZApplicationSecurityPolicy>("ZApplicationSecurityPolicy");
    qRegisterMetaType<ZCore::CaptureEngineData>("ZCore::CaptureEngineData");
    qRegisterMetaType<ZMSCustomStep>("ZMSCustomStep");
    qRegisterMetaType<QMap<QByteArray, ZMSCustomStep>>("QMap<QByteArray,ZMSCustomStep>");
    ZStartupTrace::write(QStringLiteral("meta types registered"));
}

bool ZStudioApplication::init()
{
    QString failed;
    if (!FSUtils::createWorkFolders(&failed)) {
        ZLog::logStream(logCategory, Q_FUNC_INFO, sourcePath, __LINE__)
            << "cannot create the work folder" << failed;
        ZStartupTrace::write(QStringLiteral("init failed: %1").arg(failed));
        return false;
    }
    ZStartupTrace::write(QStringLiteral("init done"));
    return true;
}

bool ZStudioApplication::isTestMode() const
{
    return d->testMode;
}

void ZStudioApplication::setTestMode(bool testMode)
{
    d->testMode = testMode;
}

void ZStudioApplication::showSplashScreen()
{
    QPixmap artwork(QStringLiteral(":/branding/artwork.png"));
    if (artwork.isNull()) {
        ZStartupTrace::write(QStringLiteral("splash skipped: no artwork"));
        return;
    }
    const ZBranding::SplashName name = ZBranding::splashName();
    {
        // The product's name in the box the brand gives (left, baseline,
        // width), shrunk until it fits the box's width.
        QPainter painter(&artwork);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setPen(QColor(name.color.isEmpty() ? QStringLiteral("#1a1a1a") : name.color));
        QFont font = painter.font();
        int pixels = name.maxPixels > 0 ? name.maxPixels : 48;
        const int width = name.box[2] > 0 ? name.box[2] : artwork.width();
        const QString text = ZBranding::productName();
        for (; pixels > 8; --pixels) {
            font.setPixelSize(pixels);
            if (QFontMetrics(font).horizontalAdvance(text) <= width)
                break;
        }
        font.setPixelSize(pixels);
        font.setLetterSpacing(QFont::AbsoluteSpacing, name.tracking);
        painter.setFont(font);
        painter.drawText(QPoint(name.box[0], name.box[1]), text);
    }
    d->splash = std::make_unique<QSplashScreen>(artwork);
    d->splash->show();
    QCoreApplication::processEvents();
    ZStartupTrace::write(QStringLiteral("splash shown"));
}

void ZStudioApplication::closeSplashScreen()
{
    if (!d->splash)
        return;
    d->splash->close();
    d->splash.reset();
    ZStartupTrace::write(QStringLiteral("splash closed"));
}

bool ZStudioApplication::isSplashScreenShown() const
{
    return d->splash != nullptr;
}

void ZStudioApplication::loadDevices(const QString &folder)
{
    ZStartupTrace::write(QStringLiteral("load devices %1").arg(folder));
    ZStartupTrace::write(QStringLiteral("library paths %1").arg(QCoreApplication::libraryPaths().join(QLatin1Char(';'))));
    ZDeviceManager *manager = d->deviceManager();
    const QList<ZPluginSet::Plugin> loaded =
        d->plugins.load(folder, QStringLiteral("devices."), ZDeviceRegister_iid);
    for (const ZPluginSet::Plugin &plugin : loaded) {
        auto *deviceRegister = qobject_cast<ZDeviceRegister *>(plugin.instance);
        bool initialised = false;
        try {
            initialised = deviceRegister && deviceRegister->registerInitialize();
        } catch (...) {
            initialised = false;
        }
        if (!initialised) {
            ZLog::logStream(logCategory, Q_FUNC_INFO, sourcePath, __LINE__)
                << "device plug-in did not initialise:" << plugin.path;
            continue;
        }
        manager->addRegister(deviceRegister);
    }
    // Listed off this thread, so that the window shows and answers while a
    // plug-in goes through many cameras; the devices appear as they come.
    if (!d->devicesTraced) {
        d->devicesTraced = true;
        QObject::connect(manager, &ZDeviceManager::deviceAdded, manager, [](ZDevice *device) {
            ZStartupTrace::write(QStringLiteral("device %1 %2")
                                     .arg(QString::fromUtf8(device->model()), QString::fromUtf8(device->serial())));
        });
        QObject::connect(manager, &ZDeviceManager::enumerationFinished, manager,
                [manager] { ZStartupTrace::write(QStringLiteral("devices listed %1").arg(manager->devices().size())); });
    }
    manager->startEnumeration();
}

void ZStudioApplication::loadExtensions(const QString &folder)
{
    ZStartupTrace::write(QStringLiteral("load extensions %1").arg(folder));
    const QList<ZPluginSet::Plugin> loaded =
        d->plugins.load(folder, QStringLiteral("extensions."), ZExtension_iid);
    for (const ZPluginSet::Plugin &plugin : loaded) {
        auto *extension = qobject_cast<ZExtension *>(plugin.instance);
        if (!extension)
            continue;
        extension->registerMetatypes();
        if (!extension->initialize()) {
            ZLog::logStream(logCategory, Q_FUNC_INFO, sourcePath, __LINE__)
                << "extension did not initialise:" << plugin.path;
            continue;
        }
        d->extensions.append(extension);
        ZStartupTrace::write(QStringLiteral("extension initialised %1").arg(QString::fromUtf8(extension->id())));
    }
}

void ZStudioApplication::shutdownExtensions()
{
    if (d->extensionsShutDown)
        return;
    d->extensionsShutDown = true;
    for (auto it = d->extensions.crbegin(); it != d->extensions.crend(); ++it) {
        if (ZExtension *extension = it->data()) {
            const QByteArray id = extension->id();
            extension->shutdown();
            ZStartupTrace::write(QStringLiteral("extension shut down %1").arg(QString::fromUtf8(id)));
        }
    }
}

ZPluginSet *ZStudioApplication::plugins() const
{
    return &d->plugins;
}

ZDeviceManager *ZStudioApplication::deviceManager() const
{
    return d->deviceManager();
}

QList<ZExtension *> ZStudioApplication::extensions() const
{
    QList<ZExtension *> result;
    for (const QPointer<ZExtension> &extension : d->extensions) {
        if (extension)
            result.append(extension);
    }
    return result;
}
