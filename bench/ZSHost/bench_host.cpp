// The host at work, each figure against the same work done bare in the same
// run:
//  - a document scene holding 1,000 measurements spread over every tool, in
//    the shown main window: placing one more (from the tool's action to its
//    item), undoing and redoing it, repainting the view; against adding and
//    removing one plain item on a bare QGraphicsScene of 1,000 line items and
//    repainting a bare view of it;
//  - the live view of a 2448 x 2048 emulated camera delivering 30 and 200
//    frames per second: frames shown per second against frames delivered
//    (none may pile up), and the time to show one frame against a bare
//    QPixmap set from the same frame.

#include <Application.h>
#include <MainWindow.h>
#include <ZAppWideConfiguration.h>
#include <ZApplicationUndoStack.h>
#include <ZDevice.h>
#include <ZDeviceManager.h>
#include <ZDevicesDock.h>
#include <ZDocument.h>
#include <ZDocumentArea.h>
#include <ZDocumentScene.h>
#include <ZDocumentWindow.h>
#include <ZLiveView.h>
#include <ZMeasurePlacement.h>
#include <ZMeasureTools.h>
#include <ZToolRegistry.h>

#include <SceneDriver.h>

#include <benchmark/benchmark.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QUndoStack>
#include <QtWidgets/QGraphicsLineItem>
#include <QtWidgets/QGraphicsPixmapItem>
#include <QtWidgets/QGraphicsView>

#include <cstdio>

namespace {

// Drives the real main window with synthetic mouse input and prints its figures beside those of
// plain Qt objects. main opens an image, fills its scene by calling place for the tools in turn,
// and builds a Bare scene for comparison; the benchmarks reach these through the global pointers,
// which are set before the benchmarks run and point to objects that outlive them. The live view is
// measured afterwards by liveView, outside the benchmark library, by counting frames while it
// pumps the event loop itself.
MainWindow *window = nullptr;
ZDocumentWindow *document = nullptr;
QStringList tools;
// Kept across calls, because the library may call a benchmark function several times; the tools go
// on in turn instead of starting again at the first.
int nextTool = 0;

// The clicks of a placement in order. A tool uses as many as it needs, so one that needs more than
// these eight would not end.
const QList<QPointF> &points()
{
    static const QList<QPointF> p = {{100, 100}, {300, 110}, {200, 40}, {210, 160},
                                     {140, 60},  {260, 150}, {180, 190}, {230, 70}};
    return p;
}

// One placement of the tool by clicks, as the host tests make it.
bool place(const QString &tool, const QPointF &offset)
{
    window->measureTools()->choose(tool);
    ZDocumentScene *scene = document->scene();
    // A QPointer turns null when the placement is deleted, which can happen during a click; that
    // is why the loops below test it again on each turn.
    QPointer<ZMeasurePlacement> placement = scene->placement();
    if (!placement)
        return false;
    SceneDriver driver(scene);
    // The point-list tools do not end at a fixed number of points, so they get a double click at
    // index 3, their fourth point, (210,160) before the offset.
    const bool pointList = tool.startsWith(QLatin1String("ZMeasurementPoly"));
    driver.press(points().first() + offset);
    driver.release(points().first() + offset);
    for (int i = 1; i < points().size() && placement && !placement->isEnded(); ++i) {
        driver.move(points().at(i) + offset);
        if (pointList && i == 3)
            driver.doubleClick(points().at(i) + offset);
        else
            driver.click(points().at(i) + offset);
    }
    // Gives an ending that needs the event loop up to 20 rounds to finish.
    for (int i = 0; i < 20 && placement && !placement->isEnded(); ++i)
        SceneDriver::settle();
    window->measureTools()->stop();
    SceneDriver::settle();
    // A placement that is gone counts as ended.
    return !placement || placement->isEnded();
}

// Spreads the items over a field of 400 by 300: n = 10 gives (370,230) and n = 11 gives (7,283).
// Pairs repeat only after 1,200 steps, so 1,000 items have different offsets.
QPointF offsetOf(int n)
{
    return QPointF((n * 37) % 400, (n * 53) % 300);
}

ZApplicationUndoStack *undo()
{
    return Application::instance()->undoStack();
}

// The time runs from choosing the tool until place has settled, so the event handling in between
// is part of it.
void BM_HostPlaceOneMore(benchmark::State &state)
{
    for (auto _ : state) {
        const QString tool = tools.at(nextTool++ % tools.size());
        if (!place(tool, offsetOf(nextTool)))
            state.SkipWithError("a placement did not end");
        state.PauseTiming();
        // Takes the new measurement back outside the timing, so that the scene does not grow with
        // the iterations.
        undo()->stack()->undo();
        SceneDriver::settle();
        state.ResumeTiming();
    }
    state.counters["measurements"] = double(document->scene()->measurements().size());
}

// Places a segment first so that there is a known command on top of the stack. A turn undoes and
// redoes it, which leaves it in place for the next turn, and the last undo removes it.
void BM_HostUndoRedo(benchmark::State &state)
{
    place(QStringLiteral("ZMeasurementSegment"), {10, 10});
    for (auto _ : state) {
        undo()->stack()->undo();
        undo()->stack()->redo();
    }
    undo()->stack()->undo();
    SceneDriver::settle();
}

void BM_HostRepaint(benchmark::State &state)
{
    QWidget *viewport = document->view()->viewport();
    for (auto _ : state)
        viewport->repaint();
}

// The plain counterpart of the document: the same image and 1,000 lines at the offsets place uses.
// The constructor reads the size of the document's view, so document must be set first.
struct Bare
{
    QGraphicsScene scene;
    // Declared after scene so that it is destroyed before it.
    QGraphicsView view{&scene};

    Bare()
    {
        scene.addPixmap(QPixmap::fromImage(QImage(QStringLiteral(ZS_SAMPLE_IMAGE))));
        for (int i = 0; i < 1000; ++i) {
            const QPointF o = offsetOf(i);
            scene.addLine(QLineF(points().at(0) + o, points().at(1) + o), QPen(Qt::black, 3));
        }
        view.resize(document->view()->size());
        view.show();
    }
};

Bare *bare = nullptr;

void BM_BareAddRemoveItem(benchmark::State &state)
{
    for (auto _ : state) {
        auto *item = bare->scene.addLine(QLineF(points().at(0), points().at(1)), QPen(Qt::black, 3));
        // removeItem() gives ownership back to the caller, so the delete is needed.
        bare->scene.removeItem(item);
        delete item;
    }
}

void BM_BareRepaint(benchmark::State &state)
{
    for (auto _ : state)
        bare->view.viewport()->repaint();
}

BENCHMARK(BM_HostPlaceOneMore)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HostUndoRedo)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareAddRemoveItem)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HostRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareRepaint)->Unit(benchmark::kMicrosecond);

// Null when no loaded device has this serial; liveView then prints a line and returns.
ZDevice *deviceOf(const QByteArray &serial)
{
    for (ZDevice *d : Application::instance()->deviceManager()->devices()) {
        if (d->serial() == serial)
            return d;
    }
    return nullptr;
}

// Frames delivered and shown over a few seconds of streaming.
void liveView(const QByteArray &serial, int fps)
{
    ZDevice *camera = deviceOf(serial);
    if (!camera) {
        std::printf("live view %d fps: no camera\n", fps);
        return;
    }
    ZDocumentWindow *live = window->devicesDock()->openLiveView(camera);
    ZLiveView *view = window->devicesDock()->liveView(camera);
    // Past the start.
    QElapsedTimer warm;
    warm.start();
    // Waits for three shown frames, but 20 seconds at most. If the time runs out the measurement
    // still takes place.
    while (view->framesShown() < 3 && warm.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The counters run on from the opening of the view, so the rates come from differences: 120
    // more frames in 4 seconds is 30 per second.
    const quint64 delivered0 = view->framesDelivered();
    const quint64 shown0 = view->framesShown();
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 4000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double seconds = timer.elapsed() / 1000.0;
    const double delivered = (view->framesDelivered() - delivered0) / seconds;
    const double shown = (view->framesShown() - shown0) / seconds;
    live->close();
    // No event loop runs here, so the deferred deletions, such as those from closing the window,
    // have to be sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The bare floor: a pixmap set from the same frame on a bare scene.
    QImage frame(2448, 2048, QImage::Format_BGR888);
    frame.fill(Qt::darkCyan);
    QGraphicsScene scene;
    // No view is attached to this scene, so the figure covers the conversion and setPixmap but no
    // painting.
    QGraphicsPixmapItem *item = scene.addPixmap(QPixmap());
    QElapsedTimer bareTimer;
    bareTimer.start();
    int n = 0;
    for (; bareTimer.elapsed() < 2000; ++n)
        item->setPixmap(QPixmap::fromImage(frame));
    const double bareFps = n / (bareTimer.elapsed() / 1000.0);
    std::printf("live view, camera at %d fps: delivered %.1f/s, shown %.1f/s (%.0f%% of delivered); "
                "bare QPixmap set: %.1f/s; shown / bare = %.2f\n",
                fps, delivered, shown, delivered > 0 ? 100.0 * shown / delivered : 0.0, bareFps,
                bareFps > 0 ? shown / bareFps : 0.0);
}

// The serials must match those main passes to liveView. The rate is set here; the fps argument
// there is only printed.
const char cameras[] = R"({
    "cameras": [
        { "deviceClass": "BaslerUsb", "serial": "B30", "model": "bench-2448", "pixelFormat": "BayerBG8",
          "sensorWidth": 2448, "sensorHeight": 2048, "fps": 30 },
        { "deviceClass": "BaslerUsb", "serial": "B200", "model": "bench-2448", "pixelFormat": "BayerBG8",
          "sensorWidth": 2448, "sensorHeight": 2048, "fps": 200 }
    ]
})";

} // namespace

int main(int argc, char **argv)
{
    // Declared first so that it is removed last. The variables must be set before Application is
    // created, so that the paths it looks up lie in this folder.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application gets its own argument list, so the benchmark options in argv do not reach it
    // and --test-mode does not reach the library. The count and the array must outlive app.
    int appArgc = 2;
    char program[] = "ZSHost_bench";
    char testMode[] = "--test-mode";
    char *appArgv[] = {program, testMode, nullptr};
    Application app(appArgc, appArgv);
    ZAppWideConfiguration config;
    config.setSettingsStore(ZAppWideConfiguration::SettingsStore(1));

    const QString cameraFile = QDir(QCoreApplication::applicationDirPath()).filePath("bench.pylonemu.json");
    {
        // The block closes the file, and so flushes it, before loadDevices runs.
        QFile file(cameraFile);
        if (file.open(QIODevice::WriteOnly))
            file.write(cameras);
    }
    app.loadDevices(QStringLiteral(ZS_CAMERA_PLUGIN_DIR));

    MainWindow main;
    main.setup();
    main.resize(1400, 900);
    main.show();
    window = &main;
    main.openFiles({QStringLiteral(ZS_SAMPLE_IMAGE)});
    // value(0) gives null when the image opened no document window.
    document = main.documentArea()->documentWindows().value(0);
    if (!document)
        return 1;
    // place needs the names of these tools, and the turn-taking divides by their number, so at
    // least one must be placeable.
    for (const ZToolRegistry::Tool &tool : ZToolRegistry::tools()) {
        if (tool.placeable)
            tools.append(tool.className);
    }
    // 1,000 unless ZSHOST_BENCH_MEASUREMENTS says otherwise (to look at
    // how the figures grow).
    const int count = qEnvironmentVariableIsSet("ZSHOST_BENCH_MEASUREMENTS")
                          ? qEnvironmentVariableIntValue("ZSHOST_BENCH_MEASUREMENTS")
                          : 1000;
    QElapsedTimer fill;
    fill.start();
    // The tools take turns, so their shares differ by one at most. A count that is not a number
    // reads as 0 and leaves the scene without measurements.
    for (int i = 0; i < count; ++i)
        place(tools.at(i % tools.size()), offsetOf(i));
    std::printf("%d measurements over %lld tools placed in %lld ms; the scene holds %lld\n", count,
                qlonglong(tools.size()), qlonglong(fill.elapsed()),
                qlonglong(document->scene()->measurements().size()));
    // Built only now because its constructor needs the open document.
    Bare floor;
    bare = &floor;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // Runs after the benchmarks, so that streaming does not compete with them for the processor.
    liveView("B30", 30);
    liveView("B200", 200);
    QFile::remove(cameraFile);
    return 0;
}
