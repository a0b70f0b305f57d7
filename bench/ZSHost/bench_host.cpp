// The host at work, each figure against the same work done bare in the same
// run:
//  - a document scene of 100, 1,000 and 10,000 measurements spread over every
//    tool, each with its legend, on a 510 x 600 view, against a floor of the
//    same picture drawn by plain Qt items (one QGraphicsPathItem per
//    measurement with its own shape, pen and brush, a path and a
//    QGraphicsSimpleTextItem per legend) on a view of the same size:
//      - a full repaint of the view;
//      - placing one more: the press, moves and clicks of a tool sent
//        through the view until its placement ends and the event loop is
//        idle, repaints included; the floor adds one path item and its text
//        from the same events;
//      - one step of a handle drag of the current measurement under way
//        (host only, against its own cost at 100);
//    and the heap (mallinfo2, in use) that 1,000 measurements with their
//    legends take; each figure is the min and median of several runs, and
//    the run ends with the ratios and its goals, met or not;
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
#include <ZSceneLayer.h>
#include <ZDocumentWindow.h>
#include <ZLiveView.h>
#include <ZMeasurePlacement.h>
#include <ZMeasureTools.h>
#include <ZToolRegistry.h>

#include <IGraphicsItem.h>
#include <ZMeasurement.h>
#include <ZMeasurementFactory.h>
#include <ZMeasurementLegendBase.h>
#include <ZMeasurementSegment.h>

#include <benchmark/benchmark.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QTemporaryDir>
#include <QtGui/QMouseEvent>
#include <QtGui/QUndoStack>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsPathItem>
#include <QtWidgets/QGraphicsPixmapItem>
#include <QtWidgets/QGraphicsSceneMouseEvent>
#include <QtWidgets/QGraphicsSimpleTextItem>
#include <QtWidgets/QGraphicsView>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>

namespace {

const QSize viewSize(510, 600);
const QPointF viewCentre(400, 300);
QList<int> sizes = {100, 1000, 10000};

MainWindow *window = nullptr;
ZDocumentWindow *document = nullptr;

// The clicks of a placement in order. A tool uses as many as it needs, so one that needs more than
// these eight would not end.
const QList<QPointF> &points()
{
    static const QList<QPointF> p = {{100, 100}, {300, 110}, {200, 40}, {210, 160},
                                     {140, 60},  {260, 150}, {180, 190}, {230, 70}};
    return p;
}

// Spreads the items over a field of 400 by 300: n = 10 gives (370,230) and n = 11 gives (7,283).
// Pairs repeat only after 1,200 steps, so 1,000 items have different offsets.
QPointF offsetOf(int n)
{
    return QPointF((n * 37) % 400, (n * 53) % 300);
}

// The document's own stack, where its measurements' steps go.
ZApplicationUndoStack *undo()
{
    return document->scene()->undoStack();
}

// Until the event loop has nothing left: queued scene updates, the repaint
// they ask for, deferred deletes.
void idle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

double now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// --- mouse input through a view, as the window system delivers it

struct Step
{
    QEvent::Type type;
    QPointF pos; // scene coordinates
};
using Gesture = QList<Step>;

class ViewInput
{
public:
    explicit ViewInput(QGraphicsView *view) : m_view(view) {}

    void send(const Step &step, const QPointF &offset)
    {
        QWidget *viewport = m_view->viewport();
        const QPointF local = m_view->mapFromScene(step.pos + offset);
        const QPointF global = viewport->mapToGlobal(local);
        Qt::MouseButton button = Qt::NoButton;
        if (step.type == QEvent::MouseButtonPress || step.type == QEvent::MouseButtonDblClick) {
            button = Qt::LeftButton;
            m_buttons |= Qt::LeftButton;
        } else if (step.type == QEvent::MouseButtonRelease) {
            button = Qt::LeftButton;
            m_buttons &= ~Qt::LeftButton;
        }
        QMouseEvent event(step.type, local, global, button, m_buttons, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
        idle();
    }

    void play(const Gesture &gesture, const QPointF &offset)
    {
        for (const Step &step : gesture)
            send(step, offset);
    }

private:
    QGraphicsView *m_view;
    Qt::MouseButtons m_buttons;
};

// The moves from one point to the next, as a hand makes them.
void addMoves(Gesture &gesture, const QPointF &from, const QPointF &to)
{
    const int steps = 4;
    for (int i = 1; i <= steps; ++i)
        gesture.append({QEvent::MouseMove, from + (to - from) * (double(i) / steps)});
}

// --- the host side

struct Template
{
    QString className;
    QVariant geometry;
    QRectF legendRect;
    bool hasLegend = false;
    Gesture gesture; // the input that placed it
    QPainterPath shape; // scene coordinates, for the floor
    QPen pen;
    QBrush brush;
    QString legendText;
};

QList<Template> templates;

ZDocumentScene *scene()
{
    return document->scene();
}

// What the item and its children draw, as one path in scene coordinates:
// the floor's picture of it.
QPainterPath drawnPath(const QGraphicsItem *item)
{
    QPainterPath local;
    if (auto *path = qgraphicsitem_cast<const QGraphicsPathItem *>(item))
        local = path->path();
    else if (auto *ellipse = qgraphicsitem_cast<const QGraphicsEllipseItem *>(item))
        local.addEllipse(ellipse->rect());
    else if (auto *rect = qgraphicsitem_cast<const QGraphicsRectItem *>(item))
        local.addRect(rect->rect());
    else if (auto *polygon = qgraphicsitem_cast<const QGraphicsPolygonItem *>(item))
        local.addPolygon(polygon->polygon());
    QPainterPath result = item->sceneTransform().map(local);
    for (const QGraphicsItem *child : item->childItems())
        result.addPath(drawnPath(child));
    return result;
}

// Places one measurement of the tool at the offset through the view, the
// input found by trying (clicks until the placement ends); the gesture that
// did it is recorded.
bool placeByTrying(const QString &tool, const QPointF &offset, Gesture *recorded)
{
    window->measureTools()->choose(tool);
    QPointer<ZMeasurePlacement> placement = scene()->placement();
    if (!placement)
        return false;
    ViewInput input(document->view());
    Gesture gesture;
    auto run = [&](const Gesture &steps) {
        for (const Step &step : steps) {
            gesture.append(step);
            input.send(step, offset);
        }
    };
    const bool pointList = tool.startsWith(QLatin1String("ZMeasurementPoly"));
    run({{QEvent::MouseMove, points().first()},
         {QEvent::MouseButtonPress, points().first()},
         {QEvent::MouseButtonRelease, points().first()}});
    for (int i = 1; i < points().size() && placement && !placement->isEnded(); ++i) {
        Gesture steps;
        addMoves(steps, points().at(i - 1), points().at(i));
        steps.append({QEvent::MouseButtonPress, points().at(i)});
        steps.append({QEvent::MouseButtonRelease, points().at(i)});
        if (pointList && i == 3) {
            steps.append({QEvent::MouseButtonDblClick, points().at(i)});
            steps.append({QEvent::MouseButtonRelease, points().at(i)});
        }
        run(steps);
    }
    for (int i = 0; i < 20 && placement && !placement->isEnded(); ++i)
        idle();
    const bool ended = !placement || placement->isEnded();
    window->measureTools()->stop();
    idle();
    if (recorded)
        *recorded = gesture;
    return ended;
}

// The same measurement as the template's, moved by the offset, shown on the
// scene with its legend: what a placement leaves, without its input.
void showCopy(const Template &t, const QPointF &offset)
{
    ZMeasurementFactory *registry = ZToolRegistry::factory();
    QSharedPointer<ZMeasurement> m = registry->create(t.className);
    QSharedPointer<ZMeasurementLegendBase> legend = t.hasLegend ? registry->createLegend(m) : nullptr;
    m->setGeometryState(t.geometry);
    m->applyTransform(QTransform::fromTranslate(offset.x(), offset.y()));
    if (legend) {
        legend->setRect(t.legendRect.translated(offset));
        legend->setTransformOriginPoint(legend->rect().center());
    }
    scene()->showMeasurement(m, legend);
}

int hostCount = 0;

void fillHost(int count)
{
    for (; hostCount < count; ++hostCount)
        showCopy(templates.at(hostCount % templates.size()), offsetOf(hostCount));
}

// --- the floor: the same picture in plain Qt items

class FloorScene : public QGraphicsScene
{
public:
    int count = 0;

    void addMeasurement(const Template &t, const QPointF &offset)
    {
        QGraphicsPathItem *item = addPath(t.shape.translated(offset), t.pen, t.brush);
        if (t.hasLegend)
            addLegend(t, offset, item);
        ++count;
    }

    void addLegend(const Template &t, const QPointF &offset, QGraphicsPathItem *measurement)
    {
        const QRectF box = t.legendRect.translated(offset);
        QPainterPath path;
        path.addRect(box);
        path.moveTo(box.bottomLeft());
        path.lineTo(measurement->path().boundingRect().center());
        addPath(path, QPen(Qt::black, 1), QColor(255, 255, 255, 160));
        QGraphicsSimpleTextItem *text = addSimpleText(t.legendText);
        text->setPos(box.topLeft());
    }

    // One more from input: the press starts the path, each click adds a
    // point, the moves drag the last one; finish() leaves the picture a
    // placement leaves.
    QGraphicsPathItem *placing = nullptr;
    QPolygonF placed;

    void finish(const Template &t, const QPointF &offset)
    {
        if (!placing)
            return;
        placing->setPath(t.shape.translated(offset));
        placing->setBrush(t.brush);
        if (t.hasLegend)
            addLegend(t, offset, placing);
        placing = nullptr;
        placed.clear();
    }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override
    {
        if (!placing) {
            placing = addPath(QPainterPath(), QPen(Qt::red, 2));
        }
        placed.append(event->scenePos());
        redraw(event->scenePos());
        event->accept();
    }
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override
    {
        QGraphicsScene::mouseMoveEvent(event);
        if (placing)
            redraw(event->scenePos());
    }
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override { event->accept(); }

private:
    void redraw(const QPointF &pointer)
    {
        QPolygonF polygon = placed;
        polygon.append(pointer);
        QPainterPath path;
        path.addPolygon(polygon);
        placing->setPath(path);
    }
};

struct Floor
{
    FloorScene scene;
    // Declared after scene so that it is destroyed before it.
    QGraphicsView view{&scene};

    Floor()
    {
        scene.addPixmap(QPixmap::fromImage(QImage(QStringLiteral(ZS_SAMPLE_IMAGE))))->setZValue(-1e9);
        scene.setSceneRect(0, 0, 800, 600);
        view.setBackgroundBrush(QColor(0x50, 0x50, 0x50));
        view.resize(document->view()->size());
        view.show();
        view.centerOn(viewCentre);
    }

    void fill(int n)
    {
        for (; scene.count < n;)
            scene.addMeasurement(templates.at(scene.count % templates.size()), offsetOf(scene.count));
    }
};

Floor *floorSide = nullptr;

// --- the figures

// Placed one more of these, in turn: a drag-free click tool of each kind.
QList<int> placedKinds;
int placedRound = 0;

QPointF placeOffset(int round)
{
    return QPointF(20 + (round * 7) % 40, 20 + (round * 11) % 40);
}

void hostPlaceOneMore(benchmark::State &state)
{
    for (auto _ : state) {
        double total = 0;
        for (int kind : placedKinds) {
            const Template &t = templates.at(kind);
            const QPointF offset = placeOffset(placedRound++);
            window->measureTools()->choose(t.className);
            QPointer<ZMeasurePlacement> placement = scene()->placement();
            ViewInput input(document->view());
            const double start = now();
            input.play(t.gesture, offset);
            for (int i = 0; i < 20 && placement && !placement->isEnded(); ++i)
                idle();
            total += now() - start;
            if (placement && !placement->isEnded())
                state.SkipWithError("a placement did not end");
            window->measureTools()->stop();
            undo()->stack()->undo();
            idle();
        }
        state.SetIterationTime(total / placedKinds.size());
    }
}

void floorPlaceOneMore(benchmark::State &state)
{
    QList<QGraphicsItem *> before = floorSide->scene.items();
    for (auto _ : state) {
        double total = 0;
        for (int kind : placedKinds) {
            const Template &t = templates.at(kind);
            const QPointF offset = placeOffset(placedRound++);
            ViewInput input(&floorSide->view);
            const double start = now();
            input.play(t.gesture, offset);
            floorSide->scene.finish(t, offset);
            idle();
            total += now() - start;
            // Undone, as the host's.
            const QList<QGraphicsItem *> items = floorSide->scene.items();
            for (QGraphicsItem *item : items) {
                if (!before.contains(item) && !item->parentItem())
                    delete item;
            }
            idle();
        }
        state.SetIterationTime(total / placedKinds.size());
    }
}

void hostRepaint(benchmark::State &state)
{
    QWidget *viewport = document->view()->viewport();
    for (auto _ : state)
        viewport->repaint();
}

void floorRepaint(benchmark::State &state)
{
    QWidget *viewport = floorSide->view.viewport();
    for (auto _ : state)
        viewport->repaint();
}

QSharedPointer<ZMeasurementSegment> dragged;

// Kept apart so that a profiler can be pointed at the timed steps alone.
[[gnu::noinline]] void dragStep(ViewInput &input, const QPointF &to)
{
    input.send({QEvent::MouseMove, to}, {});
}

// One step of a drag of the current segment's first end handle.
void hostDragStep(benchmark::State &state)
{
    if (!dragged) {
        state.SkipWithError("no segment to drag");
        return;
    }
    dragged->setSelected(true);
    idle();
    ViewInput input(document->view());
    const QPointF grip = dragged->p1();
    input.send({QEvent::MouseMove, grip}, {});
    input.send({QEvent::MouseButtonPress, grip}, {});
    // The drag's first step starts it (the still measurements' picture is
    // made there); the figure is a step of the drag under way.
    input.send({QEvent::MouseMove, grip + QPointF(1, 1)}, {});
    int followed = 0;
    const QMetaObject::Connection counting =
        QObject::connect(dragged.data(), &ZMeasurementSegment::p1Changed, [&followed] { ++followed; });
    int n = 0;
    for (auto _ : state) {
        const QPointF to = grip + QPointF(n % 2 ? 0 : 3, n % 3 ? 2 : 0);
        ++n;
        dragStep(input, to);
    }
    QObject::disconnect(counting);
    if (followed == 0)
        state.SkipWithError("the handle did not follow");
    input.send({QEvent::MouseButtonRelease, dragged->p1()}, {});
    dragged->setSelected(false);
    idle();
    // The drag's steps off the stack: each run starts from the same picture.
    undo()->stack()->clear();
}

void hostUndoRedo(benchmark::State &state)
{
    const Template &t = templates.at(placedKinds.first());
    window->measureTools()->choose(t.className);
    ViewInput(document->view()).play(t.gesture, placeOffset(0));
    window->measureTools()->stop();
    idle();
    for (auto _ : state) {
        undo()->stack()->undo();
        undo()->stack()->redo();
    }
    undo()->stack()->undo();
    idle();
}

// The min and median of each figure, by name.
struct Figure
{
    double min = 0;
    double median = 0;
};
std::map<std::string, Figure> figures;

class Collector : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.error_occurred)
                continue;
            Figure &f = figures[run.run_name.function_name];
            const double us = run.GetAdjustedRealTime(); // in the run's unit: microseconds
            if (run.aggregate_name == "min")
                f.min = us;
            else if (run.aggregate_name == "median")
                f.median = us;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

void add(const std::string &name, void (*fn)(benchmark::State &), int iterations, bool manual)
{
    auto *b = benchmark::RegisterBenchmark(name.c_str(), fn);
    b->Unit(benchmark::kMicrosecond)->Iterations(iterations)->Repetitions(5)->ReportAggregatesOnly(true);
    b->ComputeStatistics("min", [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); });
    if (manual)
        b->UseManualTime();
}

std::string nameOf(const char *what, const char *side, int n)
{
    return std::string(what) + "/" + side + "/" + std::to_string(n);
}

size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

const char *verdict(bool met)
{
    return met ? "met" : "NOT met";
}

void printFigures(double heapPerMeasurement, double heapPainted)
{
    auto get = [](const char *what, const char *side, int n) { return figures[nameOf(what, side, n)]; };
    std::printf("\n%-8s %-22s %-22s %-16s\n", "n", "host min / median ms", "floor min / median ms",
                "ratio min / med");
    bool repaintMet = true;
    bool placeMet = true;
    for (const char *what : {"repaint", "place"}) {
        std::printf("%s\n", what);
        for (int n : sizes) {
            const Figure h = get(what, "host", n);
            const Figure f = get(what, "floor", n);
            const double rMin = f.min > 0 ? h.min / f.min : 0;
            const double rMed = f.median > 0 ? h.median / f.median : 0;
            std::printf("%-8d %9.2f / %-10.2f %9.2f / %-10.2f %6.2f / %-6.2f\n", n, h.min / 1000, h.median / 1000,
                        f.min / 1000, f.median / 1000, rMin, rMed);
            (std::string(what) == "repaint" ? repaintMet : placeMet) &= rMin <= 1.5;
        }
    }
    std::printf("heap per measurement with its legend: %.1f KiB as shown, %.1f KiB after the first paint\n",
                heapPerMeasurement / 1024, heapPainted / 1024);
    std::printf("drag step (host)\n");
    for (int n : sizes) {
        const Figure h = get("drag", "host", n);
        std::printf("%-8d %9.3f / %-10.3f (x%.2f of 100)\n", n, h.min / 1000, h.median / 1000,
                    get("drag", "host", 100).min > 0 ? h.min / get("drag", "host", 100).min : 0);
    }
    for (int n : {100, 1000, 10000}) {
        if (!sizes.contains(n)) {
            std::printf("\nnot measured at %d: the goals are not checked\n", n);
            return;
        }
    }
    const double place100 = get("place", "host", 100).min;
    const double place10k = get("place", "host", 10000).min;
    const double drag100 = get("drag", "host", 100).min;
    const double drag10k = get("drag", "host", 10000).min;
    std::printf("\ngoals (on the min of the runs):\n");
    std::printf("  full repaint at most 1.5x the floor, at every size:      %s\n", verdict(repaintMet));
    std::printf("  placing one more at most 1.5x the floor, at every size:  %s\n", verdict(placeMet));
    std::printf("  placing one more at 10,000 within 1.5x of 100 (x%.2f):    %s\n",
                place100 > 0 ? place10k / place100 : 0, verdict(place100 > 0 && place10k <= 1.5 * place100));
    std::printf("  a handle-drag step at 10,000 within 1.5x of 100 (x%.2f):  %s\n",
                drag100 > 0 ? drag10k / drag100 : 0, verdict(drag100 > 0 && drag10k <= 1.5 * drag100));
    std::printf("  heap per measurement with its legend %.1f KiB, at most 25: %s\n", heapPerMeasurement / 1024,
                verdict(heapPerMeasurement <= 25 * 1024));
}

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
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int appArgc = 2;
    char program[] = "ZSHost_bench";
    char testMode[] = "--test-mode";
    char *appArgv[] = {program, testMode, nullptr};
    Application app(appArgc, appArgv);
    ZAppWideConfiguration config;
    config.setSettingsStore(ZAppWideConfiguration::SettingsStore(1));

    const QString cameraFile = QDir(QCoreApplication::applicationDirPath()).filePath("bench.pylonemu.json");
    {
        QFile file(cameraFile);
        if (file.open(QIODevice::WriteOnly))
            file.write(cameras);
    }
    app.loadDevices(QStringLiteral(ZS_CAMERA_PLUGIN_DIR));
    app.deviceManager()->waitForEnumeration();

    MainWindow main;
    main.setup();
    main.resize(1400, 900);
    main.show();
    window = &main;
    main.openFiles({QStringLiteral(ZS_SAMPLE_IMAGE)});
    document = main.documentArea()->documentWindows().value(0);
    if (!document)
        return 1;
    // The view the figures name, on the part of the image the measurements
    // cover.
    document->showMaximized();
    idle();
    QGraphicsView *view = document->view();
    document->resize(document->size() + viewSize - view->viewport()->size());
    idle();
    view->centerOn(viewCentre);
    idle();

    // One measurement of each tool placed through the view: the gestures the
    // figures replay and the templates the scene is filled from.
    for (const ZToolRegistry::Tool &tool : ZToolRegistry::tools()) {
        if (!tool.placeable)
            continue;
        Template t;
        t.className = tool.className;
        const int before = int(scene()->measurements().size());
        if (!placeByTrying(tool.className, {}, &t.gesture) || scene()->measurements().size() <= before) {
            std::printf("%s: no placement, left out\n", qPrintable(tool.className));
            continue;
        }
        const QSharedPointer<ZMeasurement> m = scene()->measurements().last();
        t.geometry = m->geometryState();
        t.pen = m->pen();
        t.brush = m->brush();
        if (IGraphicsItem *item = scene()->graphicsItemOf(m)) {
            if (QGraphicsItem *g = item->item())
                t.shape = drawnPath(g);
        }
        if (const QSharedPointer<ZMeasurementLegendBase> legend = scene()->legendOf(m)) {
            t.hasLegend = true;
            t.legendRect = legend->rect();
            t.legendText = legend->displayText();
        }
        templates.append(t);
        undo()->stack()->undo();
        idle();
    }
    undo()->stack()->clear();
    if (templates.isEmpty() || !scene()->measurements().isEmpty())
        return 1;
    for (int i = 0; i < 4; ++i)
        placedKinds.append(i * int(templates.size()) / 4);
    std::printf("%lld tools; placing one more places in turn:", qlonglong(templates.size()));
    for (int kind : placedKinds)
        std::printf(" %s", qPrintable(templates.at(kind).className));
    std::fflush(stdout);
    std::printf("\n");

    Floor floor;
    floorSide = &floor;
    idle();

    // The segment whose handle is dragged, on top of the others.
    {
        auto segment = QSharedPointer<ZMeasurementSegment>::create();
        segment->setP1(QPointF(120, 420));
        segment->setP2(QPointF(260, 440));
        segment->setZIndex(1e6);
        scene()->showMeasurement(segment);
        dragged = segment;
    }

    // ZSHOST_BENCH_SIZES="100,1000" looks at fewer sizes while working on
    // one figure; the goals need all three.
    if (qEnvironmentVariableIsSet("ZSHOST_BENCH_SIZES")) {
        sizes.clear();
        for (const QString &n : qEnvironmentVariable("ZSHOST_BENCH_SIZES").split(QLatin1Char(',')))
            sizes.append(n.toInt());
    }
    if (qEnvironmentVariableIsSet("ZS_LAYER_OFF"))
        scene()->layer()->setEnabled(false);
    benchmark::Initialize(&argc, argv);
    Collector collector;
    double heapPerMeasurement = 0;
    double heapPainted = 0;
    for (int n : sizes) {
        const size_t heap0 = heapInUse();
        QElapsedTimer fill;
        fill.start();
        fillHost(n);
        const qint64 hostMs = fill.elapsed();
        if (n == 1000) {
            // From the 100 before: 900 measurements and their legends, as
            // shown; the items' cached pixels come with the first paint and
            // are counted apart (the pixmap cache is shared and bounded).
            heapPerMeasurement = double(heapInUse() - heap0) / (n - 100);
            idle();
            heapPainted = double(heapInUse() - heap0) / (n - 100);
        }
        idle();
        fill.restart();
        floor.fill(n);
        idle();
        std::printf("\n%d measurements: the scene filled in %lld ms, the floor in %lld ms\n", n, hostMs,
                    qlonglong(fill.elapsed()));
        add(nameOf("repaint", "host", n), hostRepaint, 5, false);
        add(nameOf("repaint", "floor", n), floorRepaint, 5, false);
        add(nameOf("place", "host", n), hostPlaceOneMore, 1, true);
        add(nameOf("place", "floor", n), floorPlaceOneMore, 1, true);
        add(nameOf("drag", "host", n), hostDragStep, 10, false);
        add(nameOf("undoredo", "host", n), hostUndoRedo, 10, false);
        benchmark::RunSpecifiedBenchmarks(&collector);
        benchmark::ClearRegisteredBenchmarks();
    }
    benchmark::Shutdown();
    printFigures(heapPerMeasurement, heapPainted);

    if (!qEnvironmentVariableIsSet("ZSHOST_BENCH_SIZES")) {
        liveView("B30", 30);
        liveView("B200", 200);
    }
    QFile::remove(cameraFile);
    return 0;
}
