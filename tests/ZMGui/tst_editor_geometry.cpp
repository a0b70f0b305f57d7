#include "tst_editor_support.h"

#include <ZGIAngle4PEditor.h>
#include <ZGIAngleEditor.h>
#include <ZGICircle2P2Editor.h>
#include <ZGICircle2PEditor.h>
#include <ZGICircle3P2Editor.h>
#include <ZGICircle3PEditor.h>
#include <ZGIEllipse3PEditor.h>
#include <ZGIParallelEditor.h>
#include <ZGIPointEditor.h>
#include <ZGIPolylineEditor.h>
#include <ZGIRing2pEditor.h>
#include <ZGIRing3pEditor.h>
#include <ZGISegment3pEditor.h>
#include <ZGISegmentEditor.h>
#include <ZGISegmentLengthEditor.h>
#include <ZGISegmentWithRotateEditor.h>
#include <ZGIShapeEditorWithRotate.h>

#include <ZMGeometryUtils.h>
#include <ZMGuiSettings.h>
#include <ZMPropertyCommand.h>
#include <ZMeasurementAngle.h>
#include <ZMeasurementAngle4P.h>
#include <ZMeasurementCircle.h>
#include <ZMeasurementCircle2p.h>
#include <ZMeasurementCircle2p2.h>
#include <ZMeasurementCircle3p.h>
#include <ZMeasurementCircle3p2.h>
#include <ZMeasurementCircleInside2p.h>
#include <ZMeasurementCircleInside3p.h>
#include <ZMeasurementEllipse3p.h>
#include <ZMeasurementParallel.h>
#include <ZMeasurementPoint.h>
#include <ZMeasurementPolyLine.h>
#include <ZMeasurementPolygon.h>
#include <ZMeasurementRect.h>
#include <ZMeasurementSegment.h>
#include <ZMeasurementSegment3p.h>
#include <ZMeasurementSegmentWithNotches.h>
#include <ZMeasurementText.h>

#include <ZAbstractAppConfig.h>
#include <ZApplicationUndoStack.h>

#include <QtCore/QPointer>
#include <QtGui/QUndoStack>

#include <limits>

using namespace EditorTest;

namespace {

// Returns the point at the given distance and direction from a start point. Since y grows
// downwards, 90 degrees is up: polar({0, 0}, 10, 90) is (0, -10).
QPointF polar(const QPointF &from, double length, double degrees)
{
    // Starts from a line of length 1, because QLineF cannot turn or stretch a line whose ends
    // coincide.
    QLineF l(from, from + QPointF(1, 0));
    l.setAngle(degrees);
    l.setLength(length);
    return l.p2();
}

// Converts a QLineF direction, counter-clockwise, to an item rotation, which QGraphicsItem counts
// clockwise. The result lies in [0, 360): a direction of 30 gives 330, and -30 gives 30.
double rotationFor(double angle)
{
    // std::fmod keeps the sign of its first argument, so a positive angle leaves a negative
    // remainder that needs one full turn added. For 225 the remainder is -225 and the result 135.
    double r = std::fmod(-angle, 360.0);
    return r < 0 ? r + 360.0 : r;
}

// Builds one "name=value" entry in the form singleMove() looks up in the list from state(). The
// match there is on whole strings, so the name has to be the property name, letter for letter.
QString pointText(const char *name, const QPointF &p)
{
    return QStringLiteral("%1=%2").arg(QLatin1String(name), valueText(QVariant(p), 6));
}

// One move of one handle, inside its press and release.
struct MoveCase
{
    // Becomes the name of the test row, so it should differ from row to row to tell failures
    // apart.
    QString name;
    // Called once per run, so that a drag in one row cannot alter the measurement of another.
    Make make;
    Build build;
    // Finds the handle to drag in the finished editor; singleMove() fails the row if it returns
    // null.
    Pick handle;
    QPointF pos;
    // Held during the press, the move and the release alike.
    Qt::KeyboardModifiers modifiers;
    QStringList expect; // "property=value" afterwards
    // Compared with the number of "Push" lines in the log. Zero stands for a drag that is refused
    // or changes nothing, and then the undo stack has to stay empty too.
    int pushes;         // commands that reached the stack
    // A NaN x means "do not check". An ordinary point could not serve as the marker, because any
    // finite position may be a real expectation.
    QPointF handleAt = QPointF(std::numeric_limits<double>::quiet_NaN(), 0); // where the handle ends, if given
};

// Editor factories shared by several rows. Some test functions below have local variables with the
// same names, which hide these.
const auto segmentEditor = editor<ZGISegmentEditor<ZGItemHandleRect>, ZMeasurementSegment>();
const auto rotateEditor = editor<ZGISegmentWithRotateEditor<ZGItemHandleRect, ZGItemHandleCircle>, ZMeasurementSegment>();
const auto seg3Editor = editor<ZGISegment3pEditor, ZMeasurementSegment3p>();
const auto angleEditor = editor<ZGIAngleEditor<ZGItemHandleRect>, ZMeasurementAngle>();
const auto parallelEditor = editor<ZGIParallelEditor, ZMeasurementParallel>();
// Uses the base type ZMeasurementRectBase, while shape() supplies a ZMeasurementRect.
const auto shapeEditor = editor<ZGIShapeEditorWithRotate, ZMeasurementRectBase>();
const auto ellipseEditor = editor<ZGIEllipse3PEditor, ZMeasurementEllipse3p>();

Make segment(QPointF p1, QPointF p2)
{
    return measurement<ZMeasurementSegment>({{"p1", p1}, {"p2", p2}});
}

// The points are captured by value, because the lambda runs long after the arguments are gone.
// Each call creates a new measurement and sets all three points in one step.
Make segment3(QPointF p1, QPointF p2, QPointF p3)
{
    return [=]() {
        auto m = QSharedPointer<ZMeasurementSegment3p>::create();
        m->setCore({p1, p2, p3});
        return QSharedPointer<ZMeasurement>(m);
    };
}

Make angle(QPointF a, QPointF center, QPointF b)
{
    return measurement<ZMeasurementAngle>({{"pointA", a}, {"center", center}, {"pointB", b}});
}

// Two horizontal lines, 100 long and 50 apart: P1 to P2 at y = 0 and P3 to P4 at y = 50. The
// jumper is a fraction of the way from P1 to P2, so 0.5 puts it level with x = 50.
Make parallel(double jumper = 0.5)
{
    return [jumper]() {
        auto m = QSharedPointer<ZMeasurementParallel>::create();
        m->setCore({QPointF(0, 0), QPointF(100, 0), QPointF(0, 50), QPointF(100, 50), jumper});
        return QSharedPointer<ZMeasurement>(m);
    };
}

// Its centre is (50, 25), the point from which the rotation cases below measure their directions.
const QRectF shapeRect(0, 0, 100, 50);

// The origin is set to the centre along with the rectangle, so that turning the shape leaves its
// centre in place.
Make shape()
{
    return measurement<ZMeasurementRect>({{"rect", shapeRect}, {"transformOriginPoint", shapeRect.center()}});
}

// Wraps a getter of ZGIShapeEditor as a Pick. Use it only with editors derived from that class,
// because the result of the cast is dereferenced at once.
Pick shapeHandle(ZGItemHandleRect *(ZGIShapeEditor::*get)() const)
{
    return [get](QGraphicsItem *e) -> IGItem * { return (dynamic_cast<ZGIShapeEditor *>(e)->*get)(); };
}

Pick shapeRotate()
{
    return [](QGraphicsItem *e) -> IGItem * { return dynamic_cast<ZGIShapeEditorWithRotate *>(e)->handleRotate(); };
}

QList<MoveCase> moveCases()
{
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    QList<MoveCase> list;

    // Ctrl keeps directions to 15-degree steps, the length follows the cursor.
    list << MoveCase{"segment P2, Ctrl", segment({0, 0}, {100, 0}), segmentEditor, child(1), polar({0, 0}, 10, 44),
                     ctrl, {pointText("p2", polar({0, 0}, 10, 45))}, 1};
    list << MoveCase{"segment P2, no Ctrl", segment({0, 0}, {100, 0}), segmentEditor, child(1), polar({0, 0}, 10, 44),
                     none, {pointText("p2", polar({0, 0}, 10, 44))}, 1};
    list << MoveCase{"segment P1, Ctrl pivots on P2", segment({0, 0}, {100, 0}), segmentEditor, child(0),
                     polar({100, 0}, 30, 196), ctrl, {pointText("p1", polar({100, 0}, 30, 195))}, 1};
    list << MoveCase{"segment3p P1, Ctrl pivots on P2", segment3({0, 0}, {100, 0}, {50, -20}), seg3Editor,
                     accessor(&ZGISegment3pEditor::handle1), polar({100, 0}, 50, 172), ctrl,
                     {pointText("p1", polar({100, 0}, 50, 165)), pointText("p2", {100, 0})}, 1};
    list << MoveCase{"angle B, Ctrl steps the opening",
                     angle(polar({0, 0}, 100, 30), {0, 0}, polar({0, 0}, 100, 120)), angleEditor, child(1),
                     polar({0, 0}, 50, 77), ctrl, {pointText("pointB", polar({0, 0}, 50, 75))}, 1};
    list << MoveCase{"angle A, Ctrl steps the same opening",
                     angle(polar({0, 0}, 100, 30), {0, 0}, polar({0, 0}, 100, 100)), angleEditor, child(0),
                     polar({0, 0}, 40, 37), ctrl,
                     {pointText("pointA", polar({0, 0}, 40, 40)), pointText("pointB", polar({0, 0}, 100, 100))}, 1};
    list << MoveCase{"angle vertex, Ctrl moves freely", angle({100, 0}, {0, 0}, {0, -100}), angleEditor, child(2),
                     {3, 7}, ctrl, {pointText("center", {3, 7}), pointText("pointA", {100, 0})}, 1};
    list << MoveCase{"segment rotate, Ctrl",
                     measurement<ZMeasurementSegmentWithNotches>({{"p1", QPointF(0, 0)}, {"p2", QPointF(100, 0)}}),
                     rotateEditor, child(2), polar({50, 0}, 30, 80), ctrl,
                     {pointText("p1", polar({50, 0}, 50, 165)), pointText("p2", polar({50, 0}, 50, -15))}, 1};
    list << MoveCase{"rect rotate, Ctrl", shape(), shapeEditor, shapeRotate(), polar(shapeRect.center(), 40, 100),
                     ctrl, {"angle=15"}, 1};
    list << MoveCase{"rect rotate, no Ctrl", shape(), shapeEditor, shapeRotate(), polar(shapeRect.center(), 40, 100),
                     none, {"angle=10"}, 1};
    list << MoveCase{"rect rotate, straight below", shape(), shapeEditor, shapeRotate(), {50, 125}, none,
                     {"angle=180"}, 1};
    for (auto mods : {Qt::KeyboardModifiers(Qt::ShiftModifier), ctrl}) {
        const QPointF pos(130, 95);
        const QRectF r =
            ZMGeometryUtils::setHandlePosForRect(shapeRect, ZMGeometryUtils::BottomRight, 0, pos, mods);
        list << MoveCase{mods == ctrl ? "rect BottomRight, Ctrl: described square" : "rect BottomRight, Shift: inscribed square",
                         shape(), shapeEditor, shapeHandle(&ZGIShapeEditor::handleBottomRight), pos, mods,
                         {QStringLiteral("rect=%1").arg(valueText(QVariant(r), 6))}, 1};
    }
    // Editors without a Ctrl rule take the cursor as it is.
    list << MoveCase{"angle4p, Ctrl changes nothing",
                     measurement<ZMeasurementAngle4P>({{"a", QPointF(0, 0)}, {"b", QPointF(100, 0)},
                                                       {"c", QPointF(0, 50)}, {"d", QPointF(100, 100)}}),
                     editor<ZGIAngle4PEditor, ZMeasurementAngle4P>(), accessor(&ZGIAngle4PEditor::handleB),
                     polar({0, 0}, 90, 8), ctrl, {pointText("b", polar({0, 0}, 90, 8))}, 1};
    list << MoveCase{"circle2p, Ctrl and Shift change nothing",
                     measurement<ZMeasurementCircle2p>({{"p1", QPointF(0, 0)}, {"p2", QPointF(100, 0)}}),
                     editor<ZGICircle2PEditor, ZMeasurementCircle2p>(), accessor(&ZGICircle2PEditor::handle2),
                     {93, 11}, ctrl | Qt::ShiftModifier, {pointText("p2", {93, 11})}, 1};
    list << MoveCase{"polyline, Ctrl changes nothing",
                     measurement<ZMeasurementPolyLine>(
                         {{"points", QVariant::fromValue(QPolygonF({QPointF(0, 0), QPointF(50, 50)}))}}),
                     editor<ZGIPolylineEditor<ZGItemHandleRect>, ZMeasurementPointsList>(), child(1), {61, 47}, ctrl,
                     {"points=(0,0) (61,47)"}, 1};
    // A vertex dropped where it already is: nothing to undo.
    list << MoveCase{"polyline end onto itself",
                     measurement<ZMeasurementPolyLine>({{"points", QVariant::fromValue(QPolygonF(
                                                                       {QPointF(0, 0), QPointF(50, 50), QPointF(100, 0)}))}}),
                     editor<ZGIPolylineEditor<ZGItemHandleRect>, ZMeasurementPointsList>(), child(2), {100, 0}, none,
                     {"points=(0,0) (50,50) (100,0)"}, 0};
    list << MoveCase{"polygon vertex onto itself",
                     measurement<ZMeasurementPolygon>({{"points", QVariant::fromValue(QPolygonF(
                                                                     {QPointF(0, 0), QPointF(50, 50), QPointF(100, 0)}))}}),
                     editor<ZGIPolylineEditor<ZGItemHandleRect>, ZMeasurementPointsList>(), child(1), {50, 50}, none,
                     {"points=(0,0) (50,50) (100,0)"}, 0};
    // Ctrl on a parallel's end moves its whole line sideways.
    list << MoveCase{"parallel P3, Ctrl moves line 2", parallel(), parallelEditor,
                     accessor(&ZGIParallelEditor::handle3), {50, 60}, ctrl,
                     {pointText("p3", {0, 60}), pointText("p4", {100, 60}), pointText("p1", {0, 0})}, 1};
    list << MoveCase{"parallel P2, Ctrl moves line 1", parallel(), parallelEditor,
                     accessor(&ZGIParallelEditor::handle2), {30, -10}, ctrl,
                     {pointText("p1", {0, -10}), pointText("p2", {100, -10})}, 1};

    // The offset point of a three-point segment.
    const auto seg3 = segment3({0, 0}, {100, 0}, {50, -20});
    list << MoveCase{"segment3p end drag with the foot of P3 within keeps P3", seg3, seg3Editor,
                     accessor(&ZGISegment3pEditor::handle2), {120, 0}, none,
                     {pointText("p2", {120, 0}), pointText("p3", {50, -20})}, 1};
    list << MoveCase{"segment3p end drag past the foot of P3 carries P3", seg3, seg3Editor,
                     accessor(&ZGISegment3pEditor::handle2), {40, 0}, none,
                     {pointText("p2", {40, 0}), pointText("p3", {40, -20})}, 1};
    list << MoveCase{"segment3p end drag with P3 on the other side carries P3",
                     segment3({0, 0}, {100, 0}, {50, 20}), seg3Editor, accessor(&ZGISegment3pEditor::handle2),
                     {110, 0}, none, {pointText("p2", {110, 0}), pointText("p3", {110, 20})}, 1};
    list << MoveCase{"segment3p offset on the segment", seg3, seg3Editor, accessor(&ZGISegment3pEditor::handle3),
                     {30, -35}, none, {pointText("p3", {30, -35})}, 1, QPointF(30, -35)};
    list << MoveCase{"segment3p offset, Ctrl takes the cursor as it is", seg3, seg3Editor,
                     accessor(&ZGISegment3pEditor::handle3), {33, -41}, ctrl, {pointText("p3", {33, -41})}, 1,
                     QPointF(33, -41)};
    // Ctrl steps the end to (145, 0), but the offset point follows the line
    // to the cursor (144, 17): its foot there lies at 5692/4205 of that
    // line, beyond its end, so it moves to the cursor plus its offset from
    // that foot, (626872, -109379) / 4205.
    list << MoveCase{"segment3p end, Ctrl: the offset point follows the line to the cursor",
                     segment3({0, 0}, {300, 0}, {200, -20}), seg3Editor, accessor(&ZGISegment3pEditor::handle2),
                     {144, 17}, ctrl, {pointText("p2", {145, 0}), pointText("p3", {149.077765, -26.0116528})}, 1};
    list << MoveCase{"segment3p offset beyond an end is refused", seg3, seg3Editor,
                     accessor(&ZGISegment3pEditor::handle3), {150, -10}, none, {pointText("p3", {50, -20})}, 0,
                     QPointF(50, -20)};
    list << MoveCase{"segment3p offset on the other side is refused", seg3, seg3Editor,
                     accessor(&ZGISegment3pEditor::handle3), {50, 10}, none, {pointText("p3", {50, -20})}, 0,
                     QPointF(50, -20)};

    // Parallel ends slide on their lines; the jumper stays on the guide.
    list << MoveCase{"parallel P2 slides past P1", parallel(), parallelEditor, accessor(&ZGIParallelEditor::handle2),
                     {-30, 8}, none, {pointText("p2", {-30, 0})}, 1, QPointF(-30, 0)};
    list << MoveCase{"parallel jumper level with the middle", parallel(0.2), parallelEditor,
                     accessor(&ZGIParallelEditor::handle5), {50, 10}, none, {"jumperOffset=0.5"}, 1};
    list << MoveCase{"parallel jumper beyond P2", parallel(0.2), parallelEditor, accessor(&ZGIParallelEditor::handle5),
                     {130, 10}, none, {"jumperOffset=1"}, 1};
    list << MoveCase{"parallel jumper beyond P1", parallel(0.2), parallelEditor, accessor(&ZGIParallelEditor::handle5),
                     {-30, 10}, none, {"jumperOffset=0"}, 1};
    // Not snapped to an end because the cursor is on the far side of the guide.
    list << MoveCase{"parallel jumper on the other side of the guide", parallel(0.2), parallelEditor,
                     accessor(&ZGIParallelEditor::handle5), {60, -10}, none, {"jumperOffset=0.6"}, 1};
    list << MoveCase{"parallel line of no length is inert",
                     [] {
                         auto m = QSharedPointer<ZMeasurementParallel>::create();
                         m->setCore({QPointF(10, 10), QPointF(10, 10), QPointF(0, 50), QPointF(100, 50), 0.5});
                         return QSharedPointer<ZMeasurement>(m);
                     },
                     parallelEditor, accessor(&ZGIParallelEditor::handle1), {20, 30}, none,
                     {pointText("p1", {10, 10})}, 0};

    // The axis points of the three-point ellipse.
    const auto e3 = measurement<ZMeasurementEllipse3p>(
        {{"p1", QPointF(0, 0)}, {"p2", QPointF(100, 0)}, {"p3", QPointF(0, 50)}});
    list << MoveCase{"ellipse3p P2 across P1", e3, ellipseEditor, accessor(&ZGIEllipse3PEditor::handle2), {-40, 7},
                     none, {pointText("p2", {-40, 0})}, 1};
    list << MoveCase{"ellipse3p P1 by (10, 5) moves every point", e3, ellipseEditor,
                     accessor(&ZGIEllipse3PEditor::handle1), {10, 5}, none,
                     {pointText("p1", {10, 5}), pointText("p2", {110, 5}), pointText("p3", {10, 55})}, 1};
    list << MoveCase{"ellipse3p axis of no length is inert",
                     measurement<ZMeasurementEllipse3p>(
                         {{"p1", QPointF(5, 5)}, {"p2", QPointF(5, 5)}, {"p3", QPointF(5, 40)}}),
                     ellipseEditor, accessor(&ZGIEllipse3PEditor::handle2), {30, 9}, none, {pointText("p2", {5, 5})},
                     0};
    return list;
}

// A measurement of every kind with degenerate geometry, and its editor.
struct DegenerateCase
{
    QString name;
    Make make;
    Build build;
};

// Builds the table of degenerate shapes. Coincident points leave no direction to normalise, and
// three points on one line have no circle through them; both are typical sources of NaN or
// infinity. As with moveCases(), rows are found by index, so the order must not vary between
// calls.
QList<DegenerateCase> degenerateCases()
{
    // The same point the test later drags the handles to, so dragging brings back coincident
    // points even where the drag has spread them.
    const QPointF p(20, 20);
    return {
        {"segment with coincident ends", segment(p, p), segmentEditor},
        {"notched segment with coincident ends",
         measurement<ZMeasurementSegmentWithNotches>({{"p1", p}, {"p2", p}}), rotateEditor},
        {"segment3p on one point", segment3(p, p, p), seg3Editor},
        {"angle on one point", angle(p, p, p), angleEditor},
        {"angle4p on one point", measurement<ZMeasurementAngle4P>({{"a", p}, {"b", p}, {"c", p}, {"d", p}}),
         editor<ZGIAngle4PEditor, ZMeasurementAngle4P>()},
        {"circle2p on one point", measurement<ZMeasurementCircle2p>({{"p1", p}, {"p2", p}}),
         editor<ZGICircle2PEditor, ZMeasurementCircle2p>()},
        {"circle3p collinear", measurement<ZMeasurementCircle3p>(
                                   {{"p1", QPointF(0, 0)}, {"p2", QPointF(50, 0)}, {"p3", QPointF(100, 0)}}),
         editor<ZGICircle3PEditor, ZMeasurementCircle3p>()},
        {"circle3p on one point", measurement<ZMeasurementCircle3p>({{"p1", p}, {"p2", p}, {"p3", p}}),
         editor<ZGICircle3PEditor, ZMeasurementCircle3p>()},
        {"circle2p2 on one point", measurement<ZMeasurementCircle2p2>({{"p1", p}, {"p2", p}, {"p3", p}, {"p4", p}}),
         editor<ZGICircle2P2Editor, ZMeasurementCircle2p2>()},
        {"circle3p2 collinear", measurement<ZMeasurementCircle3p2>({{"p1", QPointF(0, 0)}, {"p2", QPointF(1, 0)},
                                                                    {"p3", QPointF(2, 0)}, {"p4", p}, {"p5", p},
                                                                    {"p6", p}}),
         editor<ZGICircle3P2Editor, ZMeasurementCircle3p2>()},
        {"ring2p on one point", measurement<ZMeasurementCircleInside2p>({{"p1", p}, {"p2", p}, {"p3", p}}),
         editor<ZGIRing2pEditor, ZMeasurementCircleInside2p>()},
        {"ring3p collinear", measurement<ZMeasurementCircleInside3p>({{"p1", QPointF(0, 0)}, {"p2", QPointF(1, 1)},
                                                                     {"p3", QPointF(2, 2)}, {"p4", QPointF(3, 3)}}),
         editor<ZGIRing3pEditor, ZMeasurementCircleInside3p>()},
        {"ellipse3p on one point", measurement<ZMeasurementEllipse3p>({{"p1", p}, {"p2", p}, {"p3", p}}),
         ellipseEditor},
        {"parallel on one point",
         [p] {
             // Uses a copy of p, because this runs after degenerateCases() has returned.
             auto m = QSharedPointer<ZMeasurementParallel>::create();
             m->setCore({p, p, p, p, 0.5});
             return QSharedPointer<ZMeasurement>(m);
         },
         parallelEditor},
        {"rect of no size", measurement<ZMeasurementRect>({{"rect", QRectF(p, p)}, {"transformOriginPoint", p}}),
         shapeEditor},
        {"polyline on one point",
         measurement<ZMeasurementPolyLine>({{"points", QVariant::fromValue(QPolygonF({p, p, p}))}}),
         editor<ZGIPolylineEditor<ZGItemHandleRect>, ZMeasurementPointsList>()},
    };
}

// Tells whether an item can be placed and drawn. The scene transform is tested as well as the
// item's own values, because a NaN in a rotation or an origin shows up there even when pos() looks
// normal.
bool isFinite(const QGraphicsItem *item)
{
    const QTransform t = item->sceneTransform();
    return finite(item->pos()) && std::isfinite(item->rotation()) && std::isfinite(t.m11()) && std::isfinite(t.dx())
        && std::isfinite(t.dy()) && finite(item->boundingRect().center());
}

} // namespace

class tst_EditorGeometry : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each data row as well, so a row does not see the commands or log
    // entries of the one before.
    void init() { app()->resetAll(); }
    // Objects released with deleteLater() wait for an event loop, which a test function does not
    // return to in between. Sending the events here destroys them before the next row starts.
    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    void singleMove_data();
    void singleMove();
    void degenerateGeometryGivesFiniteHandles_data();
    void degenerateGeometryGivesFiniteHandles();

    void handleRotations_data();
    void handleRotations();
    void rotateHandles();
    void turnedEditorsFollowTheAngle_data();
    void turnedEditorsFollowTheAngle();
    void originFollowers();
    void ringsFollowTheirFirstCircle();
    void constructionGraphics_data();
    void constructionGraphics();
    void statusTips_data();
    void statusTips();
    void pointsListRebuildsOnCountChange();
    void autosizeTextIgnoresResizeHandles();
    void resizeHandleCursors_data();
    void resizeHandleCursors();
    void emptyEditors();
};

void tst_EditorGeometry::singleMove_data()
{
    // Only the index travels through the test data, since a column needs a type known to Qt's
    // meta-type system and MoveCase holds factories.
    QTest::addColumn<int>("index");
    const QList<MoveCase> all = moveCases();
    for (int i = 0; i < all.size(); ++i)
        QTest::newRow(qPrintable(all.at(i).name)) << i;
}

// Runs one row of moveCases(): builds the editor, drags one handle, then compares the properties,
// the number of pushes, the undo steps and, if the row asks for it, the final position of the
// handle.
void tst_EditorGeometry::singleMove()
{
    QFETCH(int, index);
    const MoveCase c = moveCases().at(index);
    Scene s;
    const QSharedPointer<ZMeasurement> m = c.make();
    QGraphicsItem *editor = c.build(m, s.parent);
    IGItem *handle = c.handle(editor);
    QVERIFY(handle);
    // Clears what building the editor may have logged, so that the counts below cover the drag
    // alone.
    app()->resetAll();

    press(handle, Qt::LeftButton, c.modifiers);
    move(handle, c.pos, c.modifiers);
    release(handle, Qt::LeftButton, c.modifiers);

    const QStringList after = state(m.data());
    // Looks only for the listed entries, so a row has to name a property explicitly if it must
    // stay unchanged, as the segment3p rows do with P3.
    for (const QString &e : c.expect)
        QVERIFY2(after.contains(e), qPrintable(e + QLatin1String(" not in ") + after.join(QLatin1String("; "))));
    int pushes = 0;
    for (const QString &line : app()->editorLog())
        pushes += line.startsWith(QLatin1String("Push")) ? 1 : 0;
    // Pushes and undo steps are checked apart, because commands that merge or share a macro give
    // several pushes but a single step on the stack.
    QCOMPARE(pushes, c.pushes);
    // A refused or empty drag leaves no undo step.
    QCOMPARE(app()->stack()->count(), c.pushes > 0 ? 1 : 0);
    // Checks that some child item sits at the expected point, without asking which one. The first
    // child is used only for the failure message.
    if (std::isfinite(c.handleAt.x())) {
        const QGraphicsItem *item = editor->childItems().at(0);
        bool found = false;
        for (const QGraphicsItem *child : editor->childItems())
            found = found || child->pos() == c.handleAt;
        QVERIFY2(found, qPrintable(valueText(QVariant(item->pos()), 6)));
    }
    delete editor;
}

void tst_EditorGeometry::degenerateGeometryGivesFiniteHandles_data()
{
    QTest::addColumn<int>("index");
    const QList<DegenerateCase> all = degenerateCases();
    for (int i = 0; i < all.size(); ++i)
        QTest::newRow(qPrintable(all.at(i).name)) << i;
}

void tst_EditorGeometry::degenerateGeometryGivesFiniteHandles()
{
    // As in singleMove(), the table is rebuilt and the row found by its index.
    QFETCH(int, index);
    const DegenerateCase c = degenerateCases().at(index);
    Scene s;
    const QSharedPointer<ZMeasurement> m = c.make();
    QGraphicsItem *editor = c.build(m, s.parent);
    // Checked before any drag too, so that a failure here points to the construction of the editor
    // and not to its handling of moves.
    QVERIFY(isFinite(editor));
    const QList<QGraphicsItem *> children = editor->childItems();
    for (QGraphicsItem *child : children)
        QVERIFY(isFinite(child));
    // Every handle dragged onto the degenerate point and with Ctrl held,
    // then once more: still finite, whatever the editor made of it.
    for (int i = 0; i < children.size(); ++i) {
        // Looked up anew in each round, because an earlier drag may have changed the editor's
        // children. Children that are not handles give null and are skipped.
        IGItem *h = childHandle(editor, i);
        if (!h)
            continue;
        press(h);
        move(h, QPointF(20, 20), Qt::ControlModifier);
        move(h, QPointF(20, 20));
        release(h);
        for (QGraphicsItem *child : editor->childItems())
            QVERIFY(isFinite(child));
    }
    // A NaN or infinity in a property shows up as text in the printed entry, so one search covers
    // properties of different types.
    for (const QString &entry : state(m.data()))
        QVERIFY2(!entry.contains(QLatin1String("nan")) && !entry.contains(QLatin1String("inf")), qPrintable(entry));
    // Whatever the drags did, no macro may be left open, or later commands would be gathered into
    // it.
    QCOMPARE(app()->undo()->macroDepth(), 0);
    delete editor;
}

void tst_EditorGeometry::handleRotations_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("angle");
    // The expected item rotation, the opposite of the angle: 30 degrees counter-clockwise is
    // written as 330 clockwise.
    QTest::addColumn<double>("rotation");
    // kind 0: rectangle at angle; 1: parallel with lines at angle; 2: segment
    // at angle (end handles); 3: three-point segment at angle.
    for (int kind = 0; kind < 4; ++kind) {
        const char *names[] = {"rect", "parallel", "segment", "segment3p"};
        QTest::addRow("%s at 30", names[kind]) << kind << 30.0 << 330.0;
        QTest::addRow("%s at -30", names[kind]) << kind << -30.0 << 30.0;
        QTest::addRow("%s at 0", names[kind]) << kind << 0.0 << 0.0;
        // Only the rectangle stores the angle as a number. For the other kinds 360 would give the
        // same points as 0 and test nothing new.
        if (kind == 0)
            QTest::addRow("%s at 360", names[kind]) << kind << 360.0 << 0.0;
    }
}

// Builds a measurement at the given angle and checks that its handles are turned with it. Each
// branch fills m, e and handles, and the loop at the end is common to the four kinds.
void tst_EditorGeometry::handleRotations()
{
    QFETCH(int, kind);
    QFETCH(double, angle);
    QFETCH(double, rotation);
    Scene s;
    QSharedPointer<ZMeasurement> m;
    QGraphicsItem *e = nullptr;
    QList<QGraphicsItem *> handles;
    const QPointF o(10, 10);
    if (kind == 0) {
        auto r = QSharedPointer<ZMeasurementRect>::create();
        r->setCore({shapeRect, angle, shapeRect.center()});
        m = r;
        auto editor = new ZGIShapeEditor(r, s.parent);
        e = editor;
        handles = editor->childItems();
    } else if (kind == 1) {
        auto p = QSharedPointer<ZMeasurementParallel>::create();
        const QPointF d = polar({0, 0}, 100, angle);
        // The second line lies 40 away on the side at angle + 90, so the two lines stay parallel
        // at any angle.
        const QPointF across = polar({0, 0}, 40, angle + 90);
        p->setCore({o, o + d, o + across, o + across + d, 0.5});
        m = p;
        auto editor = new ZGIParallelEditor(p, s.parent);
        e = editor;
        handles = {editor->handle1(), editor->handle2(), editor->handle3(), editor->handle4(), editor->handle5()};
    } else if (kind == 2) {
        auto seg = QSharedPointer<ZMeasurementSegment>::create();
        seg->setLine(QLineF(o, polar(o, 100, angle)));
        m = seg;
        e = new ZGISegmentEditor<ZGItemHandleRect>(seg, s.parent);
        handles = e->childItems();
        // The first end's handle looks away from the second end.
        QVERIFY(qAbs(handles.at(0)->rotation() - rotationFor(angle + 180)) < 1e-9);
        // The first handle was checked above against the opposite direction, 150 instead of 330
        // for a segment at 30, so it must not enter the common loop.
        handles.removeFirst();
    } else {
        auto seg = QSharedPointer<ZMeasurementSegment3p>::create();
        // P3 is placed 20 from the middle on the side at angle + 90, the side on which the editor
        // accepts an offset.
        seg->setCore({o, polar(o, 100, angle), polar(polar(o, 50, angle), 20, angle + 90)});
        m = seg;
        auto editor = new ZGISegment3pEditor(seg, s.parent);
        e = editor;
        handles = {editor->handle1(), editor->handle2(), editor->handle3()};
    }
    for (QGraphicsItem *h : handles) {
        // The second test accepts a full turn more. Rounding can turn a rotation of 0 into one
        // just below 360, which is the same orientation.
        QVERIFY2(qAbs(h->rotation() - rotation) < 1e-9 || qAbs(h->rotation() - rotation - 360) < 1e-9,
                 qPrintable(QString::number(h->rotation())));
        // A handle centred on its own origin and turned about it stays on its point at any
        // rotation.
        QCOMPARE(h->transformOriginPoint(), QPointF(0, 0));
        QCOMPARE(h->boundingRect().center(), QPointF(0, 0));
    }
    delete e;
}

void tst_EditorGeometry::rotateHandles()
{
    Scene s;
    auto r = QSharedPointer<ZMeasurementRect>::create();
    r->setCore({shapeRect, 0, shapeRect.center()});
    QPen pen = r->pen();
    pen.setWidth(4);
    r->setPen(pen);
    auto shapeEditor = new ZGIShapeEditorWithRotate(r, s.parent);
    QGraphicsItem *rotate = shapeEditor->handleRotate();
    // A handle of size 5 is 11 pixels wide; its centre lies 20 + 11 beyond
    // the anchor, in the handle's own (screen) units.
    QCOMPARE(shapeEditor->handleRotate()->rect().width(), 11.0);
    QCOMPARE(shapeEditor->handleRotate()->rect().center(), QPointF(0, -31));
    QCOMPARE(rotate->pos(), ZMGeometryUtils::posForHandleRotate(shapeRect, 4));
    pen.setWidth(12);
    r->setPen(pen);
    QCOMPARE(rotate->pos(), ZMGeometryUtils::posForHandleRotate(shapeRect, 12));
    delete shapeEditor;

    auto seg = QSharedPointer<ZMeasurementSegmentWithNotches>::create();
    seg->setLine(QLineF(0, 0, 100, 0));
    pen = seg->pen();
    pen.setWidthF(4);
    seg->setPen(pen);
    QGraphicsItem *segmentEditor =
        new ZGISegmentWithRotateEditor<ZGItemHandleRect, ZGItemHandleCircle>(seg, s.parent);
    QCOMPARE(segmentEditor->childItems().size(), 3);
    QGraphicsItem *segmentRotate = segmentEditor->childItems().at(2);
    // Half the pen width beside the middle, on the side 90 degrees from the
    // segment's direction.
    QCOMPARE(segmentRotate->pos(), QPointF(50, -2));
    QCOMPARE(static_cast<ZGItemHandleCircle *>(segmentRotate)->rect().center(), QPointF(0, -25.5));
    pen.setWidthF(10);
    seg->setPen(pen);
    QCOMPARE(segmentRotate->pos(), QPointF(50, -5));
    seg->setLine(QLineF(0, 0, 0, 100)); // pointing down: the side is to the right
    QCOMPARE(segmentRotate->pos(), QPointF(5, 50));
    QCOMPARE(segmentRotate->rotation(), 90.0);
    // A larger handle (size 8, 17 pixels wide) keeps its 20 pixels beyond
    // the anchor: its centre moves out to 8.5 + 20.
    app()->config()->setValue(ZMGuiSettings::handleSizeKey, 8.0);
    QCOMPARE(static_cast<ZGItemHandleCircle *>(segmentRotate)->rect().width(), 17.0);
    QCOMPARE(static_cast<ZGItemHandleCircle *>(segmentRotate)->rect().center(), QPointF(0, -28.5));
    QCOMPARE(segmentRotate->pos(), QPointF(5, 50));
    app()->config()->removeValue(ZMGuiSettings::handleSizeKey);
    QCOMPARE(static_cast<ZGItemHandleCircle *>(segmentRotate)->rect().center(), QPointF(0, -25.5));
    delete segmentEditor;
}

void tst_EditorGeometry::turnedEditorsFollowTheAngle_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("circle2p") << 0;
    QTest::newRow("circle3p") << 1;
    QTest::newRow("ellipse3p") << 2;
}

// Checks that an editor takes its angle and transform origin from a measurement already turned
// when the editor is built, and follows later changes to both.
void tst_EditorGeometry::turnedEditorsFollowTheAngle()
{
    QFETCH(int, kind);
    Scene s;
    QSharedPointer<ZMeasurementRectBase> m;
    if (kind == 0) {
        auto c = QSharedPointer<ZMeasurementCircle2p>::create();
        c->setPoints(QPointF(0, 0), QPointF(100, 0));
        m = c;
    } else if (kind == 1) {
        auto c = QSharedPointer<ZMeasurementCircle3p>::create();
        c->setP1(QPointF(0, 0));
        c->setP2(QPointF(100, 0));
        c->setP3(QPointF(50, 50));
        m = c;
    } else {
        auto e = QSharedPointer<ZMeasurementEllipse3p>::create();
        e->setPoints(QPointF(0, 0), QPointF(100, 0), QPointF(0, 50));
        m = e;
    }
    // Set before the editor exists, so the first comparison tests what the constructor reads and
    // the later ones test the updates.
    m->setAngle(30);
    QGraphicsItem *e = nullptr;
    // The static casts do no check at run time, so kind must select the same class here as in the
    // branches above.
    if (kind == 0)
        e = new ZGICircle2PEditor(m.staticCast<ZMeasurementCircle2p>(), s.parent);
    else if (kind == 1)
        e = new ZGICircle3PEditor(m.staticCast<ZMeasurementCircle3p>(), s.parent);
    else
        e = new ZGIEllipse3PEditor(m.staticCast<ZMeasurementEllipse3p>(), s.parent);
    QCOMPARE(e->rotation(), m->angle());
    QCOMPARE(e->transformOriginPoint(), m->transformOriginPoint());

    // A rotation and its undo: the editor turns back by the angle each time,
    // so that it keeps cancelling the turn of the item it sits on.
    app()->Push(new ZMPropertyCommand(m, PropertyType::angle, QVariant(45.0), ZMPropertyCommand::Mergeble(0)));
    QCOMPARE(e->rotation(), 45.0);
    app()->stack()->undo();
    QCOMPARE(e->rotation(), 30.0);

    m->setTransformOriginPoint(QPointF(7, 9));
    QCOMPARE(e->transformOriginPoint(), QPointF(7, 9));
    delete e;
}

void tst_EditorGeometry::originFollowers()
{
    // A three-point circle re-places its handles at once when its transform
    // origin moves; a two-point one moves the editor's origin.
    Scene s;
    auto c3 = QSharedPointer<ZMeasurementCircle3p>::create();
    c3->setP1(QPointF(0, 0));
    c3->setP2(QPointF(100, 0));
    c3->setP3(QPointF(50, 50));
    auto e3 = new ZGICircle3PEditor(c3, s.parent);
    e3->handle1()->setPos(-99, -99);
    c3->setTransformOriginPoint(QPointF(3, 3));
    QCOMPARE(e3->handle1()->pos(), QPointF(0, 0));
    // The origin signal alone re-places them.
    e3->handle1()->setPos(-99, -99);
    Q_EMIT c3->transformOriginPointChanged(QPointF(4, 4));
    QCOMPARE(e3->transformOriginPoint(), QPointF(4, 4));
    QCOMPARE(e3->handle1()->pos(), QPointF(0, 0));
    delete e3;

    auto c2 = QSharedPointer<ZMeasurementCircle2p>::create();
    c2->setPoints(QPointF(0, 0), QPointF(100, 0));
    auto e2 = new ZGICircle2PEditor(c2, s.parent);
    e2->handle1()->setPos(-99, -99);
    c2->setTransformOriginPoint(QPointF(3, 3));
    QCOMPARE(e2->transformOriginPoint(), QPointF(3, 3));
    // The measurement's own geometry update follows every origin change; the
    // origin signal alone leaves the handles of a two-point circle where
    // they are, until the next geometry update.
    e2->handle1()->setPos(-99, -99);
    Q_EMIT c2->transformOriginPointChanged(QPointF(4, 4));
    QCOMPARE(e2->transformOriginPoint(), QPointF(4, 4));
    QCOMPARE(e2->handle1()->pos(), QPointF(-99, -99));
    QCOMPARE(e2->handle2()->pos(), QPointF(100, 0));
    Q_EMIT c2->geometryUpdated();
    QCOMPARE(e2->handle1()->pos(), QPointF(0, 0));
    delete e2;
}

// A ring holds a first circle of its own. The two-point ring's editor re-places its handles when
// that circle reports a change, while the three-point one waits for a change of the ring itself.
void tst_EditorGeometry::ringsFollowTheirFirstCircle()
{
    Scene s;
    auto r2 = QSharedPointer<ZMeasurementCircleInside2p>::create();
    r2->setPoints(QPointF(0, 0), QPointF(100, 0), QPointF(50, 30));
    auto e2 = new ZGIRing2pEditor(r2, s.parent);
    QCOMPARE(e2->transformOriginPoint(), r2->circle1()->transformOriginPoint());
    QCOMPARE(e2->rotation(), 0.0);
    e2->handle1()->setPos(-99, -99);
    // Emitted by hand, with no geometry changed, so the handle can return only because the editor
    // listens to this signal.
    Q_EMIT r2->circle1()->geometryUpdated();
    QCOMPARE(e2->handle1()->pos(), QPointF(0, 0));
    delete e2;

    auto r3 = QSharedPointer<ZMeasurementCircleInside3p>::create();
    r3->setProperty("p1", QPointF(0, 0));
    r3->setProperty("p2", QPointF(100, 0));
    r3->setProperty("p3", QPointF(50, 50));
    r3->setProperty("p4", QPointF(50, 20));
    auto e3 = new ZGIRing3pEditor(r3, s.parent);
    QCOMPARE(e3->transformOriginPoint(), r3->circle1()->transformOriginPoint());
    e3->handle1()->setPos(-99, -99);
    Q_EMIT r3->circle1()->geometryUpdated();
    // The signal from the first circle must leave the handle where it was put, unlike in the
    // two-point case above.
    QCOMPARE(e3->handle1()->pos(), QPointF(-99, -99));
    r3->setProperty("p4", QPointF(50, 25)); // its own change re-places
    QCOMPARE(e3->handle1()->pos(), QPointF(0, 0));
    delete e3;
}

void tst_EditorGeometry::constructionGraphics_data()
{
    // The position in the kinds list of constructionGraphics(); a new kind has to be added at the
    // same place in both.
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("whileEditing");
    QTest::addColumn<bool>("afterwards");
    QTest::newRow("circle2p") << 0 << true << true;
    QTest::newRow("circle3p") << 1 << true << true;
    QTest::newRow("circle2p2") << 2 << true << true;
    QTest::newRow("circle3p2 leaves it") << 3 << false << false;
    QTest::newRow("ring2p") << 4 << true << true;
    QTest::newRow("ring3p") << 5 << true << true;
    QTest::newRow("ellipse3p") << 6 << true << true;
    QTest::newRow("parallel, only while editing") << 7 << true << false;
}

// Checks whether an editor switches the construction graphics on while it exists and whether they
// stay on once it is deleted.
void tst_EditorGeometry::constructionGraphics()
{
    QFETCH(int, index);
    QFETCH(bool, whileEditing);
    QFETCH(bool, afterwards);
    const QList<QPair<Make, Build>> kinds = {
        {measurement<ZMeasurementCircle2p>({}), editor<ZGICircle2PEditor, ZMeasurementCircle2p>()},
        {measurement<ZMeasurementCircle3p>({}), editor<ZGICircle3PEditor, ZMeasurementCircle3p>()},
        {measurement<ZMeasurementCircle2p2>({}), editor<ZGICircle2P2Editor, ZMeasurementCircle2p2>()},
        {measurement<ZMeasurementCircle3p2>({}), editor<ZGICircle3P2Editor, ZMeasurementCircle3p2>()},
        {measurement<ZMeasurementCircleInside2p>({}), editor<ZGIRing2pEditor, ZMeasurementCircleInside2p>()},
        {measurement<ZMeasurementCircleInside3p>({}), editor<ZGIRing3pEditor, ZMeasurementCircleInside3p>()},
        {measurement<ZMeasurementEllipse3p>({}), ellipseEditor},
        {parallel(), parallelEditor},
    };
    Scene s;
    const QSharedPointer<ZMeasurement> m = kinds.at(index).first();
    // Starts from false, so that switching on is visible; the two expected values are measured
    // against this state.
    m->setShowConstructionGraphics(false);
    QGraphicsItem *e = kinds.at(index).second(m, s.parent);
    QCOMPARE(m->showConstructionGraphics(), whileEditing);
    delete e;
    QCOMPARE(m->showConstructionGraphics(), afterwards);
}

void tst_EditorGeometry::statusTips_data()
{
    // The position in the kinds list of statusTips(), so the rows and that list must keep the same
    // order.
    QTest::addColumn<int>("index");
    // The full list of tips in order. An empty list means that building the editor shows none, and
    // a tip shown twice would fail the comparison.
    QTest::addColumn<QStringList>("tips");
    const QString segmentTip = QStringLiteral("Press \"Ctrl\" to modify segment with step 15 degrees.");
    const QString shapeTip =
        QStringLiteral("Press \"Shift\" to modify inscribed shape or press \"Ctrl\" to modify described shape.");
    QTest::newRow("segment") << 0 << QStringList{segmentTip};
    QTest::newRow("notched segment, one tip") << 1 << QStringList{segmentTip};
    QTest::newRow("segment3p") << 2 << QStringList{segmentTip};
    QTest::newRow("angle") << 3 << QStringList{QStringLiteral("Press \"Ctrl\" to modify angle with step 15 degrees.")};
    QTest::newRow("angle4p, nothing to step") << 4 << QStringList();
    QTest::newRow("parallel, no promise of steps")
        << 5 << QStringList{QStringLiteral("Press \"Ctrl\" to move a whole line.")};
    QTest::newRow("shape") << 6 << QStringList{shapeTip};
    QTest::newRow("shape with rotate, one tip")
        << 7 << QStringList{shapeTip + QStringLiteral(" Press \"Ctrl\" to rotate with step 15 degrees.")};
    QTest::newRow("circle2p") << 8 << QStringList();
    QTest::newRow("ring2p") << 9 << QStringList();
    QTest::newRow("ellipse3p") << 10 << QStringList();
    QTest::newRow("polyline") << 11 << QStringList();
    QTest::newRow("point") << 12 << QStringList();
}

void tst_EditorGeometry::statusTips()
{
    QFETCH(int, index);
    QFETCH(QStringList, tips);
    const QList<QPair<Make, Build>> kinds = {
        {segment({0, 0}, {1, 0}), segmentEditor},
        {measurement<ZMeasurementSegmentWithNotches>({}), rotateEditor},
        {segment3({0, 0}, {1, 0}, {0, 1}), seg3Editor},
        {angle({1, 0}, {0, 0}, {0, 1}), angleEditor},
        {measurement<ZMeasurementAngle4P>({}), editor<ZGIAngle4PEditor, ZMeasurementAngle4P>()},
        {parallel(), parallelEditor},
        {shape(), editor<ZGIShapeEditor, ZMeasurementRectBase>()},
        {shape(), shapeEditor},
        {measurement<ZMeasurementCircle2p>({}), editor<ZGICircle2PEditor, ZMeasurementCircle2p>()},
        {measurement<ZMeasurementCircleInside2p>({}), editor<ZGIRing2pEditor, ZMeasurementCircleInside2p>()},
        {measurement<ZMeasurementEllipse3p>({}), ellipseEditor},
        {measurement<ZMeasurementPolyLine>({}), editor<ZGIPolylineEditor<ZGItemHandleRect>, ZMeasurementPointsList>()},
        {measurement<ZMeasurementPoint>({}), editor<ZGIPointEditor, ZMeasurementPoint>()},
    };
    Scene s;
    const QSharedPointer<ZMeasurement> m = kinds.at(index).first();
    // The tips are recorded while the editor is built, so the reset has to come before that and
    // not after.
    app()->resetAll();
    QGraphicsItem *e = kinds.at(index).second(m, s.parent);
    QCOMPARE(app()->statusTips(), tips);
    delete e;
    QCOMPARE(app()->statusTips(), tips); // never cleared or replaced
}

// Checks that an editor for a list of points keeps its handles while points only move, and
// replaces them when the number of points changes, down to one point and none.
void tst_EditorGeometry::pointsListRebuildsOnCountChange()
{
    Scene s;
    auto m = QSharedPointer<ZMeasurementPolyLine>::create();
    // The middle point's neighbours lie at 0 and 90 degrees from it.
    m->setPoints(QPolygonF({QPointF(100, 50), QPointF(50, 50), QPointF(50, 0)}));
    auto e = new ZGIPolylineEditor<ZGItemHandleRect>(m, s.parent);
    QList<ZGItemHandleRect *> handles = e->handles();
    QCOMPARE(handles.size(), 3);
    QCOMPARE(handles.at(0)->rotation(), 0.0);
    // A middle handle takes the mean direction to its two neighbours: (0 + 90) / 2 = 45, which is
    // 315 as an item rotation. The handles at both ends stay at 0.
    QCOMPARE(handles.at(1)->rotation(), 315.0);
    QCOMPARE(handles.at(2)->rotation(), 0.0);

    // Moving the first point re-places its handle and turns the second anew.
    IGItem *first = handles.at(0);
    press(first);
    // The first point goes straight below the second, whose neighbours now lie at 270 and 90
    // degrees. Their mean is 180, and so is the rotation. The number of points is unchanged, so
    // the pointers in handles still hold.
    move(first, QPointF(50, 100));
    release(first);
    QCOMPARE(handles.at(0)->pos(), QPointF(50, 100));
    QCOMPARE(handles.at(1)->rotation(), 180.0);

    // The proxies can be watched with QPointer, which clears itself when its QObject is destroyed,
    // so they show when the old handles are gone.
    QList<QPointer<IGItemProxy>> oldProxies;
    for (ZGItemHandleRect *h : handles)
        oldProxies << h->proxy();
    // Changes the count from 3 to 4. The pointers in handles must not be used after this line.
    m->appendPoint(QPointF(0, 0));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const QPointer<IGItemProxy> &p : oldProxies)
        QVERIFY(!p); // every old handle is gone
    QCOMPARE(e->handles().size(), 4);
    QCOMPARE(e->childItems().size(), 4);
    QCOMPARE(e->handles().at(3)->pos(), QPointF(0, 0));
    // The third point, (50, 0), is now a middle one. Its neighbours lie below at 270 and left at
    // 180 degrees, so the mean is 225 and the rotation 135.
    QCOMPARE(e->handles().at(2)->rotation(), rotationFor((270.0 + 180.0) / 2));

    m->setPoints(QPolygonF({QPointF(5, 6)}));
    QCOMPARE(e->handles().size(), 1);
    QCOMPARE(e->handles().at(0)->pos(), QPointF(5, 6));
    QCOMPARE(e->handles().at(0)->rotation(), 0.0);
    // With no points left, the editor itself remains but has no handles and no children.
    m->setPoints(QPolygonF());
    QVERIFY(e->handles().isEmpty());
    QVERIFY(e->childItems().isEmpty());
    delete e;
}

void tst_EditorGeometry::resizeHandleCursors_data()
{
    QTest::addColumn<int>("handle"); // index into the list below
    QTest::addColumn<int>("cursor");
    QTest::newRow("top left") << 0 << int(Qt::SizeFDiagCursor);
    QTest::newRow("bottom right") << 1 << int(Qt::SizeFDiagCursor);
    QTest::newRow("top right") << 2 << int(Qt::SizeBDiagCursor);
    QTest::newRow("bottom left") << 3 << int(Qt::SizeBDiagCursor);
    QTest::newRow("top centre") << 4 << int(Qt::SizeVerCursor);
    QTest::newRow("bottom centre") << 5 << int(Qt::SizeVerCursor);
    QTest::newRow("left centre") << 6 << int(Qt::SizeHorCursor);
    QTest::newRow("right centre") << 7 << int(Qt::SizeHorCursor);
}

void tst_EditorGeometry::resizeHandleCursors()
{
    QFETCH(int, handle);
    QFETCH(int, cursor);
    Scene s;
    const QSharedPointer<ZMeasurement> m = shape()();
    auto e = dynamic_cast<ZGIShapeEditor *>(shapeEditor(m, s.parent));
    QVERIFY(e);
    ZGItemHandleRect *h = QList<ZGItemHandleRect *>{e->handleTopLeft(),   e->handleBottomRight(), e->handleTopRight(),
                                                    e->handleBottomLeft(), e->handleTopCenter(),  e->handleBottomCenter(),
                                                    e->handleLeftCenter(), e->handleRightCenter()}
                              .at(handle);
    QCOMPARE(int(h->cursorFSM()->hoveredCursor().shape()), cursor);
    QCOMPARE(int(h->cursorFSM()->pressedCursor().shape()), cursor);
    // What the handle shows, hovered and then pressed.
    Q_EMIT h->proxy()->hoverEnter();
    QVERIFY(h->hasCursor());
    QCOMPARE(int(h->cursor().shape()), cursor);
    press(h);
    QCOMPARE(int(h->cursor().shape()), cursor);
    release(h);
    delete e;
}

// A text that sizes itself keeps its rectangle when a corner is dragged, and the drag leaves no
// undo step. Turning it must still work.
void tst_EditorGeometry::autosizeTextIgnoresResizeHandles()
{
    Scene s;
    auto text = QSharedPointer<ZMeasurementText>::create();
    text->setCore({shapeRect, 0, shapeRect.center()});
    text->setAutosize(true);
    auto e = new ZGIShapeEditorWithRotate(text, s.parent);
    app()->resetAll();
    IGItem *corner = e->handleBottomRight();
    press(corner);
    move(corner, QPointF(150, 80));
    release(corner);
    QCOMPARE(text->rect(), shapeRect);
    QCOMPARE(app()->stack()->count(), 0);
    IGItem *rotate = e->handleRotate();
    press(rotate);
    // The cursor is level with the centre (50, 25) on its right, at 0 degrees; minus the 90 of the
    // resting handle this gives -90.
    move(rotate, QPointF(150, 25));
    release(rotate);
    QCOMPARE(text->angle(), -90.0);
    delete e;
}

// Covers the editors that offer no handles: they must build, follow a change of the measurement
// and go away without logging a command.
void tst_EditorGeometry::emptyEditors()
{
    Scene s;
    auto point = QSharedPointer<ZMeasurementPoint>::create();
    auto pointEditor = new ZGIPointEditor(point, s.parent);
    QVERIFY(pointEditor->childItems().isEmpty());
    QVERIFY(!pointEditor->handlesChildEvents());
    delete pointEditor;

    // The length editor is given an object that is both a segment and an ISegmentLengthDefined, so
    // a small local class joins the two.
    class LengthDefined : public ZMeasurementSegment, public ISegmentLengthDefined
    {
    };
    auto defined = QSharedPointer<LengthDefined>::create();
    auto lengthEditor = new ZGISegmentLengthEditor(defined, s.parent);
    QVERIFY(lengthEditor->childItems().isEmpty());
    QCOMPARE(lengthEditor->measurementBase(), defined.staticCast<ZMeasurement>());
    // A change of the line while the editor is alive must not make handles appear either.
    defined->setLine(QLineF(0, 0, 5, 5));
    QVERIFY(lengthEditor->childItems().isEmpty());
    delete lengthEditor;
    QCOMPARE(app()->editorLog(), QStringList());
}

ZS_EDITOR_TEST_MAIN(tst_EditorGeometry)
#include "tst_editor_geometry.moc"
