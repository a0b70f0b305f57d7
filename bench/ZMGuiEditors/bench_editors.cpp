// The cost of editing with handles: one handle move (the command pushed,
// the measurement changed, the handles re-placed) for one editor of each
// family, and building and destroying the editor; against a floor of a bare
// QUndoStack push of a trivial command plus a setPos of a QGraphicsRectItem.

#include <IGItemProxy.h>
#include <ZGIAngleEditor.h>
#include <ZGICircle2PEditor.h>
#include <ZGIEllipse3PEditor.h>
#include <ZGIParallelEditor.h>
#include <ZGIPolylineEditor.h>
#include <ZGIRing2pEditor.h>
#include <ZGISegment3pEditor.h>
#include <ZGISegmentEditor.h>
#include <ZGIShapeEditorWithRotate.h>
#include <ZGItemHandleRect.h>

#include <IApplicationWithUndoStack.h>
#include <ZApplicationUndoStack.h>
#include <ZMeasurementAngle.h>
#include <ZMeasurementCircle2p.h>
#include <ZMeasurementCircleInside2p.h>
#include <ZMeasurementEllipse3p.h>
#include <ZMeasurementParallel.h>
#include <ZMeasurementPolyLine.h>
#include <ZMeasurementRect.h>
#include <ZMeasurementSegment.h>
#include <ZMeasurementSegment3p.h>

#include <QtGui/QUndoCommand>
#include <QtGui/QUndoStack>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsItemGroup>
#include <QtWidgets/QGraphicsRectItem>
#include <QtWidgets/QGraphicsScene>

#include <benchmark/benchmark.h>

#include <functional>

namespace {

// Times undoable handle edits by emitting the handles' signals directly, with no mouse events. A
// Family row supplies functions that make a measurement, build its editor under a group and find
// one handle, plus two drag positions; the editor benchmarks pick their row by the index in
// state.range(0). Commands go through the application object to one ZApplicationUndoStack that
// outlives the single benchmarks, so BM_HandleMove and EditorScene clear it. main must create the
// application before the benchmarks run.
class BenchApplication : public QApplication, public IApplicationWithUndoStack
{
public:
    BenchApplication(int &argc, char **argv) : QApplication(argc, argv), undo(new ZApplicationUndoStack(this)) {}
    ~BenchApplication() override { delete undo; }
    void Push(QUndoCommand *command) override { undo->push(command); }
    void BeginMacro(const QString &name) override { undo->beginMacro(name); }
    void EndMacro(const QString &name) override { undo->endMacro(name); }
    ZApplicationUndoStack *undo;
};

// The cast is unchecked: it holds because main makes a BenchApplication, and it gives null before
// that.
BenchApplication *benchApp()
{
    return static_cast<BenchApplication *>(QCoreApplication::instance());
}

// The drag gathers every move in one macro; it is closed and the stack
// emptied now and then, outside the timing, so the stack does not grow
// through millions of moves.
constexpr int movesPerDrag = 512;

// One kind of editor. A row holds functions instead of ready objects because the list is first
// built while the benchmarks register, before main has made the application. handle casts the
// editor to a type that build's result must have, so change the two together.
struct Family
{
    const char *name;
    std::function<QSharedPointer<ZMeasurement>()> make;
    std::function<QGraphicsItem *(const QSharedPointer<ZMeasurement> &, QGraphicsItemGroup *)> build;
    std::function<IGItem *(QGraphicsItem *)> handle;
    // Even moves go to a, the first one included; odd moves go to b.
    QPointF a;
    QPointF b; // the moves go to a and b in turn, so that each one changes something
};

// childItems() is sorted by stacking order, so index depends on the order in which the editor adds
// its children and on their z values. The result is null if that child is not a ZGItemHandleRect.
IGItem *child(QGraphicsItem *editor, int index)
{
    return dynamic_cast<ZGItemHandleRect *>(editor->childItems().at(index));
}

// Built on the first call and then kept, so references to its rows stay valid. A row's position is
// the benchmark's argument, so inserting a row renumbers those after it.
const QList<Family> &families()
{
    static const QList<Family> list = {
        {"segment",
         [] {
             auto m = QSharedPointer<ZMeasurementSegment>::create();
             m->setLine(QLineF(0, 0, 100, 0));
             return QSharedPointer<ZMeasurement>(m);
         },
         [](const QSharedPointer<ZMeasurement> &m, QGraphicsItemGroup *p) -> QGraphicsItem * {
             // staticCast takes back the upcast in make's return. It is unchecked, so build may
             // only be given a measurement from its own row.
             return new ZGISegmentEditor<ZGItemHandleRect>(m.staticCast<ZMeasurementSegment>(), p);
         },
         [](QGraphicsItem *e) { return child(e, 1); }, {110, 5}, {120, -5}},
        {"segment3p",
         [] {
             auto m = QSharedPointer<ZMeasurementSegment3p>::create();
             m->setCore({QPointF(0, 0), QPointF(100, 0), QPointF(50, -20)});
             return QSharedPointer<ZMeasurement>(m);
         },
         [](const QSharedPointer<ZMeasurement> &m, QGraphicsItemGroup *p) -> QGraphicsItem * {
             return new ZGISegment3pEditor(m.staticCast<ZMeasurementSegment3p>(), p);
         },
         [](QGraphicsItem *e) -> IGItem * { return static_cast<ZGISegment3pEditor *>(e)->handle2(); }, {110, 0},
         {120, 0}},
        {"angle",
         [] {
             auto m = QSharedPointer<ZMeasurementAngle>::create();
             m->setPoints(QPointF(100, 0), QPointF(0, 0), QPointF(0, -100));
             return QSharedPointer<ZMeasurement>(m);
         },
         [](const QSharedPointer<ZMeasurement> &m, QGraphicsItemGroup *p) -> QGraphicsItem * {
             return new ZGIAngleEditor<ZGItemHandleRect>(m.staticCast<ZMeasurementAngle>(), p);
         },
         [](QGraphicsItem *e) { return child(e, 0); }, {90, 10}, {80, 20}},
        {"circle2p",
         [] {
             auto m = QSharedPointer<ZMeasurementCircle2p>::create();
             m->setPoints(QPointF(0, 0), QPointF(100, 0));
             return QSharedPointer<ZMeasurement>(m);
         },
         [](const QSharedPointer<ZMeasurement> &m, QGraphicsItemGroup *p) -> QGraphicsItem * {
             return new ZGICircle2PEditor(m.staticCast<ZMeasurementCircle2p>(), p);
         },
         [](QGraphicsItem *e) -> IGItem * { return static_cast<ZGICircle2PEditor *>(e)->handle2(); }, {110, 0},
         {120, 5}},
        {"ring2p",
         [] {
             auto m = QSharedPointer<ZMeasurementCircleInside2p>::create();
             // The third point lies 30 from the line through the first two; the moves take it to
             // 35 and 25.
             m->setPoints(QPointF(0, 0), QPointF(100, 0), QPointF(50, 30));
             return QSharedPointer<ZMeasurement>(m);
         },
         [](const QSharedPointer<ZMeasurement> &m, QGraphicsItemGroup *p) -> QGraphicsItem * {
             return new ZGIRing2pEditor(m.staticCast<ZMeasurementCircleInside2p>(), p);
         },
         [](QGraphicsItem *e) -> IGItem * { return static_cast<ZGIRing2pEditor *>(e)->handle3(); }, {50, 35},
         {50, 25}},
        {"ellipse3p",
         [] {
             auto m = QSharedPointer<ZMeasurementEllipse3p>::create();
             m->setPoints(QPointF(0, 0), QPointF(100, 0), QPointF(0, 50));
             return QSharedPointer<ZMeasurement>(m);
         },
         [](const QSharedPointer<ZMeasurement> &m, QGraphicsItemGroup *p) -> QGraphicsItem * {
             return new ZGIEllipse3PEditor(m.staticCast<ZMeasurementEllipse3p>(), p);
         },
         [](QGraphicsItem *e) -> IGItem * { return static_cast<ZGIEllipse3PEditor *>(e)->handle2(); }, {90, 10},
         {110, -10}},
        {"parallel",
         [] {
             auto m = QSharedPointer<ZMeasurementParallel>::create();
             // Two horizontal lines at y 0 and 50. The moves stay between them at y 20 and differ
             // only in x, 30 against 70.
             m->setP(QPointF(0, 0), QPointF(100, 0), QPointF(0, 50), QPointF(100, 50));
             return QSharedPointer<ZMeasurement>(m);
         },
         [](const QSharedPointer<ZMeasurement> &m, QGraphicsItemGroup *p) -> QGraphicsItem * {
             return new ZGIParallelEditor(m.staticCast<ZMeasurementParallel>(), p);
         },
         [](QGraphicsItem *e) -> IGItem * { return static_cast<ZGIParallelEditor *>(e)->handle5(); }, {30, 20},
         {70, 20}},
        {"shape",
         [] {
             auto m = QSharedPointer<ZMeasurementRect>::create();
             const QRectF r(0, 0, 100, 50);
             m->setCore({r, 30, r.center()});
             return QSharedPointer<ZMeasurement>(m);
         },
         [](const QSharedPointer<ZMeasurement> &m, QGraphicsItemGroup *p) -> QGraphicsItem * {
             // The cast stops at the base type ZMeasurementRectBase. In the same way handle casts
             // only to ZGIShapeEditor, which has the method it needs.
             return new ZGIShapeEditorWithRotate(m.staticCast<ZMeasurementRectBase>(), p);
         },
         [](QGraphicsItem *e) -> IGItem * { return static_cast<ZGIShapeEditor *>(e)->handleBottomRight(); },
         {110, 60}, {120, 70}},
        {"polyline",
         [] {
             auto m = QSharedPointer<ZMeasurementPolyLine>::create();
             // The moves, (55,45) and (45,55), lie to either side of the second point, (50,50).
             m->setPoints(QPolygonF({QPointF(0, 0), QPointF(50, 50), QPointF(100, 0), QPointF(150, 50)}));
             return QSharedPointer<ZMeasurement>(m);
         },
         [](const QSharedPointer<ZMeasurement> &m, QGraphicsItemGroup *p) -> QGraphicsItem * {
             return new ZGIPolylineEditor<ZGItemHandleRect>(m.staticCast<ZMeasurementPointsList>(), p);
         },
         [](QGraphicsItem *e) { return child(e, 1); }, {55, 45}, {45, 55}},
    };
    return list;
}

// The place where an editor lives during one benchmark run. The scene owns the group, so parent is
// dangling once the destructor has cleared the scene.
struct EditorScene
{
    EditorScene()
    {
        parent = new QGraphicsItemGroup;
        scene.addItem(parent);
    }
    ~EditorScene()
    {
        scene.clear();
        // The stack belongs to the application and not to this scene; without this, the commands
        // of one run would still be there in the next.
        benchApp()->undo->stack()->clear();
        // A null receiver means every object: whatever was handed to deleteLater() is destroyed
        // here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QGraphicsScene scene;
    QGraphicsItemGroup *parent;
};

// Plays one long drag on one handle: pressed once, then a posChanged per iteration, then released.
// Building the measurement and the editor stays outside the timed loop.
void BM_HandleMove(benchmark::State &state)
{
    const Family &f = families().at(int(state.range(0)));
    state.SetLabel(f.name);
    EditorScene s;
    const QSharedPointer<ZMeasurement> m = f.make();
    QGraphicsItem *editor = f.build(m, s.parent);
    IGItem *handle = f.handle(editor);
    IGItemProxy *proxy = handle->proxy();
    // Starts the drag before timing begins, so that the loop holds moves only.
    Q_EMIT proxy->pressed(Qt::LeftButton, Qt::NoModifier);
    int n = 0;
    for (auto _ : state) {
        Q_EMIT proxy->posChanged((n & 1) ? f.b : f.a, Qt::NoModifier);
        // True at n = 512, 1024 and so on. As 512 is even, a new drag starts with a again and the
        // alternation is not broken.
        if (++n % movesPerDrag == 0) {
            state.PauseTiming();
            // Release must come before clear(): clearing a QUndoStack also discards an open macro,
            // and the later end of the macro would then have no match.
            Q_EMIT proxy->released(Qt::LeftButton, Qt::NoModifier);
            benchApp()->undo->stack()->clear();
            Q_EMIT proxy->pressed(Qt::LeftButton, Qt::NoModifier);
            state.ResumeTiming();
        }
    }
    Q_EMIT proxy->released(Qt::LeftButton, Qt::NoModifier);
    // A destroyed QGraphicsItem leaves its parent and its scene, so the scene.clear() that follows
    // in EditorScene does not delete the editor a second time.
    delete editor;
    state.SetItemsProcessed(state.iterations());
}

// One measurement serves all iterations; only the editor on top of it is built and deleted, so the
// cost of make is not in the figure.
void BM_EditorBuildAndDestroy(benchmark::State &state)
{
    const Family &f = families().at(int(state.range(0)));
    state.SetLabel(f.name);
    EditorScene s;
    const QSharedPointer<ZMeasurement> m = f.make();
    int n = 0;
    for (auto _ : state) {
        delete f.build(m, s.parent);
        if (++n % 256 == 0) {
            // The handles' proxies go with the event loop, which does not run here.
            state.PauseTiming();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}

// The floor: what any undoable handle move has to do at least.
class TrivialCommand : public QUndoCommand
{
public:
    // The old value is read here and not in redo(), so a command must be created after the one
    // before it has been applied. The first has value 2 and old 0, the second value 1 and old 2.
    TrivialCommand(double *target, double value) : m_target(target), m_value(value), m_old(*target) {}
    void redo() override { *m_target = m_value; }
    void undo() override { *m_target = m_old; }

private:
    // Not owned; it must stay valid for as long as the command can be undone or redone.
    double *m_target;
    double m_value;
    double m_old;
};

// Follows the shape of BM_HandleMove, with the same macro length and the same pauses, so that the
// two can be compared.
void BM_FloorPushAndSetPos(benchmark::State &state)
{
    QGraphicsScene scene;
    auto rect = new QGraphicsRectItem(-5, -5, 11, 11);
    scene.addItem(rect);
    QUndoStack stack;
    double value = 0;
    stack.beginMacro(QStringLiteral("Floor"));
    int n = 0;
    for (auto _ : state) {
        const double v = (n & 1) ? 1.0 : 2.0;
        // push() takes ownership and calls redo() at once. The command keeps the default id of -1,
        // so the stack never merges it and the macro gains one child per iteration.
        stack.push(new TrivialCommand(&value, v));
        rect->setPos(v, v);
        if (++n % movesPerDrag == 0) {
            state.PauseTiming();
            stack.endMacro();
            stack.clear();
            stack.beginMacro(QStringLiteral("Floor"));
            state.ResumeTiming();
        }
    }
    stack.endMacro();
    // Keeps the compiler from dropping the writes made through the commands' pointer.
    benchmark::DoNotOptimize(value);
    state.SetItemsProcessed(state.iterations());
}

// The overload that Apply() selects by its parameter type. It registers one run per row, with the
// row's index as the argument.
void families(benchmark::internal::Benchmark *b)
{
    for (int i = 0; i < families().size(); ++i)
        b->Arg(i);
}

BENCHMARK(BM_FloorPushAndSetPos);
BENCHMARK(BM_HandleMove)->Apply(families);
BENCHMARK(BM_EditorBuildAndDestroy)->Apply(families);

} // namespace

int main(int argc, char **argv)
{
    // Lets the benchmark run without a display; a platform already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps a reference to this count, so it must outlive app. With a count of 1 Qt
    // sees only the program name, and the options in argc stay whole for benchmark::Initialize.
    int qtArgc = 1;
    BenchApplication app(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
