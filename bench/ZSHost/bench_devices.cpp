// The window while a description of 10,000 emulated cameras is listed: the
// longest gap between two turns of the window's event loop, against the
// time the listing takes (which a listing on the window's thread blocks it
// for, whole). The goal: no gap of 100 ms or more. Run it on a release build.

#include <Application.h>
#include <MainWindow.h>
#include <ZAppWideConfiguration.h>
#include <ZDeviceManager.h>
#include <ZDevicesDock.h>

#include <benchmark/benchmark.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QListWidget>

#include <cstdio>

namespace {

constexpr int kCameras = 10000;

QByteArray cameras()
{
    QByteArray json = "{ \"cameras\": [";
    for (int i = 0; i < kCameras; ++i) {
        json += QByteArray(i ? "," : "") + "{ \"deviceClass\": \"BaslerUsb\", \"serial\": \"E"
            + QByteArray::number(i) + "\", \"model\": \"bench-many\", \"pixelFormat\": \"Mono8\", "
            "\"sensorWidth\": 64, \"sensorHeight\": 48 }";
    }
    return json + "] }";
}

double g_gapMs = 0;
double g_listingMs = 0;
double g_gapAtMs = 0;
int g_devices = 0;

void listWhileTheWindowRuns(benchmark::State &state)
{
    for (auto _ : state) {
        Application *app = Application::instance();
        ZDeviceManager *manager = app->deviceManager();
        QElapsedTimer listing;
        listing.start();
        app->loadDevices(QStringLiteral(ZS_CAMERA_PLUGIN_DIR));
        MainWindow window;
        window.setup();
        window.show();
        // A timer that fires at every turn of the loop: the longest wait
        // between two of its shots is the longest the window did not answer.
        QElapsedTimer sinceLast;
        sinceLast.start();
        qint64 longest = 0;
        qint64 longestAt = 0;
        QTimer tick;
        tick.setInterval(0);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            if (sinceLast.nsecsElapsed() > longest) {
                longest = sinceLast.nsecsElapsed();
                longestAt = listing.nsecsElapsed();
            }
            sinceLast.restart();
        });
        tick.start();
        QEventLoop loop;
        QObject::connect(manager, &ZDeviceManager::enumerationFinished, &loop, &QEventLoop::quit);
        if (manager->isEnumerating())
            loop.exec();
        g_listingMs = double(listing.nsecsElapsed()) / 1e6;
        g_gapMs = double(longest) / 1e6;
        g_gapAtMs = double(longestAt) / 1e6;
        g_devices = window.devicesDock()->list()->count();
        state.SetIterationTime(double(longest) / 1e9);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int appArgc = 2;
    char program[] = "ZSHost_bench_devices";
    char testMode[] = "--test-mode";
    char *appArgv[] = {program, testMode, nullptr};
    Application app(appArgc, appArgv);
    ZAppWideConfiguration config;
    config.setSettingsStore(ZAppWideConfiguration::SettingsStore(1));
    const QString cameraFile = QDir(QCoreApplication::applicationDirPath()).filePath("many.pylonemu.json");
    {
        QFile file(cameraFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(cameras()) <= 0)
            return 1;
    }
    benchmark::RegisterBenchmark("window gap while 10,000 cameras are listed", listWhileTheWindowRuns)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QFile::remove(cameraFile);
    std::printf("devices listed: %d of %d\n", g_devices, kCameras);
    std::printf("listing took %.0f ms; the window's longest gap %.1f ms, ending %.0f ms in (%.4f of the listing, "
                "which a listing on the window's thread blocks it for)\n",
                g_listingMs, g_gapMs, g_gapAtMs, g_listingMs > 0 ? g_gapMs / g_listingMs : 0.0);
    std::printf("goal: longest gap under 100 ms: %s\n", g_gapMs < 100.0 ? "met" : "NOT met");
    return 0;
}
