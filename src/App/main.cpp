// The program's entry: prepares the process, starts crash reporting, brings
// the framework up in its order and runs the event loop.

#include <Application.h>
#include <DllDirectory.h>
#include <FSUtils.h>
#include <MainWindow.h>
#include <MigrateUtils.h>
#include <PluginPaths.h>
#include <ZAbstractAppConfig.h>
#include <ZAppWideConfiguration.h>
#include <ZBranding.h>
#include <ZCrash.h>
#include <ZDipInit.h>
#include <ZLog.h>
#include <ZLogFile.h>
#include <ZVersion.h>

#include <QtCore/QDir>
#include <QtGui/QIcon>
#include <QtGui/QStyleHints>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleFactory>

#include <filesystem>
#include <iostream>
#include <locale>
#include <stdexcept>

#if defined(__SANITIZE_ADDRESS__)
#define ZS_CHECKS_LEAKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZS_CHECKS_LEAKS 1
#endif
#endif
#ifdef ZS_CHECKS_LEAKS
#include <sanitizer/lsan_interface.h>
#endif

namespace {

const char sourceFile[] = __FILE__;

// Windows paths go through wide characters so that letters outside the ANSI code page survive;
// elsewhere the path takes the string's UTF-8 bytes.
std::filesystem::path toPath(const QString &path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(QDir::toNativeSeparators(path).toStdWString());
#else
    return std::filesystem::path(path.toStdString());
#endif
}

std::string toUtf8(const QString &text)
{
    return text.toStdString();
}

// The user's locale for the standard library, or "C" when the machine lacks
// the one the environment names (the standard library throws for it).
void setUserLocale()
{
    try {
        std::locale::global(std::locale(""));
    } catch (const std::runtime_error &) {
        std::locale::global(std::locale::classic());
        ZLog::logStream("main", Q_FUNC_INFO, sourceFile, __LINE__)
            << "the locale the environment names is not installed; using \"C\"";
    }
    // A stream keeps the locale it was built with, so changing the global locale does not reach
    // std::wcout, which needs its own imbue.
    std::wcout.imbue(std::locale());
}

} // namespace

// Gathers the handler's location, the report folder and the identifying annotations, then starts
// crash reporting. A failed start is logged with its reason and the program carries on without
// reports.
void startCrashHandler()
{
#ifdef Q_OS_WIN
    const QString handlerName = QStringLiteral("crashpad_handler") + QStringLiteral(".exe");
#else
    const QString handlerName = QStringLiteral("crashpad_handler");
#endif
    ZCrash::Settings settings;
    settings.handlerPath = toPath(QDir(FSUtils::applicationDirPath()).filePath(handlerName));
    settings.databasePath = toPath(FSUtils::backtraceDirPath());
    settings.annotations = {
        {"product", toUtf8(ZBranding::productName())},
        {"version", toUtf8(QCoreApplication::applicationVersion())},
        {"revision", toUtf8(ZVersion::revision())},
        {"brand", toUtf8(ZBranding::id())},
    };
    settings.breadcrumbsPath = toPath(QDir(FSUtils::logDirPath()).filePath(QStringLiteral("breadcrumbs.txt")));
    settings.breadcrumbCapacity = 64;

    if (ZCrash::start(settings)) {
        ZLog::logStream("main", Q_FUNC_INFO, sourceFile, __LINE__)
            << "crash reports will be written to" << FSUtils::backtraceDirPath();
    } else {
        ZLog::logStream("main", Q_FUNC_INFO, sourceFile, __LINE__)
            << "crash reporting is off:" << QString::fromUtf8(ZCrash::lastError().c_str());
    }
}

// A missing setting counts as a first launch, because the default is true.
bool isFirstLaunch()
{
    return ZAbstractAppConfig::setting(QStringLiteral("elements/first_launch"), QVariant(true)).toBool();
}

namespace {

// The program from start to the end of its event loop; the application
// object and everything else it made are gone when this returns.
int runProgram(int argc, char **argv)
{
    qputenv("ZS_NO_STATIC", "1");
    setUserLocale();

    ZDIP::initDIP(true);
    ZStudioApplication::fixGraphicsSystem();
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, true);
    QT_WARNING_POP
    ZStudioApplication::registerMetaTypes();

    Application app(argc, argv);
    // From here on the messages go to the log; the terminal gets only
    // warnings and worse.
    if (!ZLogFile::install(QDir(FSUtils::logDirPath()).filePath(QStringLiteral("ZS.log"))))
        qWarning("the log cannot be written in %s; messages go to the terminal", qPrintable(FSUtils::logDirPath()));
    startCrashHandler();

    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QGuiApplication::styleHints()->setColorScheme(Qt::ColorScheme::Light);
#else
    // Without a colour scheme to ask for, Fusion's own light palette, so a
    // dark desktop theme does not darken the window.
    QApplication::setPalette(QApplication::style()->standardPalette());
#endif
    QGuiApplication::setWindowIcon(QIcon(ZApplication::applicationIconName()));

    const bool firstLaunch = isFirstLaunch();

    ZAppWideConfiguration config;
    config.setSettingsStore(ZAppWideConfiguration::SettingsStore(1));

    if (!app.init())
        return -1;
    if (app.isSilence())
        return 0;

    app.showSplashScreen();

    const QString programFolder = QCoreApplication::applicationDirPath();
    const QString installExtensions = programFolder + ZCore::extensionsPluginPath();
    const QString workExtensions = FSUtils::extensionsWorkPath();
    QCoreApplication::addLibraryPath(programFolder);
    QCoreApplication::addLibraryPath(installExtensions);
    QCoreApplication::addLibraryPath(workExtensions);

    ZCore::setDllDirectory(programFolder);
    app.loadDevices(programFolder + ZCore::devicesPluginPath());

    MainWindow w(nullptr);
    if (MigrateUtils::shouldLoadDefaultConfigOnFirstLaunch(firstLaunch, app.loadDefaultConfig))
        w.loadDefaultConfigAfterFirstLaunch();
    w.setup();

    ZCore::setDllDirectory(installExtensions);
    app.loadExtensions(installExtensions);
    FSUtils::copyExtensionsFromInstallToWorkPath();
    ZCore::setDllDirectory(workExtensions);
    app.loadExtensions(workExtensions);
    ZCore::setDllDirectory(programFolder);

    if (!app.isTestMode()) {
        w.openFiles(app.filesForDelayedLoad());
        app.enableDelayedFileLoad(false);
        QObject::connect(&app, &Application::needOpenFiles, &w, &ZMainWindow::openFiles);
        w.openFiles(app.filesToLoad());
    }

    w.show();
    app.closeSplashScreen();
    return app.exec();
}

} // namespace

int main(int argc, char **argv)
{
    const int code = runProgram(argc, argv);
#ifdef ZS_CHECKS_LEAKS
    // The application object's destructor stops Qt's global thread pool but
    // does not wait for the pooled threads to finish exiting, and Qt 6.4
    // deletes the key of its per-thread clean-up when its library unloads: a
    // pooled thread still on its way out by then never frees its thread data,
    // and the leak check at exit reports Qt's 152 bytes, or not, by chance.
    // Checked here, with the application gone and the libraries loaded, each
    // pooled thread has either freed its data or still holds it.
    __lsan_do_leak_check();
#endif
    return code;
}
