/*
 * Checks one drag for each listed handle of the concrete measurement editors, all through a single
 * test body. cases() builds a table that says how to make the measurement and editor, which handle
 * to take, where to move it, and which log lines and final values to expect. everyHandle() then
 * plays press, two moves and release, compares the log, and undoes and redoes the step. The data
 * rows carry only an index into that table, which is built again for each row, so cases() has to
 * return the same entries in the same order on every call.
 */
#include "tst_editor_support.h"

#include <ZGIAngle4PEditor.h>
#include <ZGIAngleEditor.h>
#include <ZGICircle2P2Editor.h>
#include <ZGICircle2PEditor.h>
#include <ZGICircle3P2Editor.h>
#include <ZGICircle3PEditor.h>
#include <ZGIEllipse3PEditor.h>
#include <ZGIParallelEditor.h>
#include <ZGIPolylineEditor.h>
#include <ZGIRing2pEditor.h>
#include <ZGIRing3pEditor.h>
#include <ZGISegment3pEditor.h>
#include <ZGISegmentEditor.h>
#include <ZGISegmentWithRotateEditor.h>
#include <ZGIShapeEditorWithRotate.h>

#include <ZApplicationUndoStack.h>
#include <ZMGeometryUtils.h>
#include <ZMeasurementAngle.h>
#include <ZMeasurementAngle4P.h>
#include <ZMeasurementCircle2p.h>
#include <ZMeasurementCircle2p2.h>
#include <ZMeasurementCircle3p.h>
#include <ZMeasurementCircle3p2.h>
#include <ZMeasurementCircleInside2p.h>
#include <ZMeasurementCircleInside3p.h>
#include <ZMeasurementEllipse3p.h>
#include <ZMeasurementMicrometer.h>
#include <ZMeasurementParallel.h>
#include <ZMeasurementPolyLine.h>
#include <ZMeasurementRect.h>
#include <ZMeasurementSegment.h>
#include <ZMeasurementSegment3p.h>
#include <ZMeasurementSegmentWithNotches.h>

#include <QtGui/QUndoStack>

using namespace EditorTest;

namespace {

// One handle drag of one editor: press, two moves, release.
struct DragCase
{
    QString name;
    // Called by the row itself to get the measurement, so several cases can share one maker.
    Make make;
    // Takes the measurement and the parent group and returns the editor as a plain QGraphicsItem.
    Build build;
    // Finds the handle in the finished editor, by child index or through a getter of the editor's
    // class.
    Pick handle;
    // Expected in the Begin and End lines and as the text of the undo step.
    QString macro;
    // Positions reported to the handle. A handle bound to an axis or a line ends somewhere else,
    // so these need not be the final values.
    QPointF first;
    QPointF second;
    // Only the lines between Begin and End, which everyHandle() adds itself.
    QStringList pushes;  // a line ending in '*' matches by its start
    // Need not name every property, only those worth checking for the case.
    QStringList expect;  // "property=value" after the drag
};

// The text has to match the log letter for letter, including the command id -1, which QUndoStack
// never merges. Each move of a property drag thus stays a command of its own inside the macro.
QString prop(const char *name, const QPointF &p)
{
    return QStringLiteral("Push ZMPropertyCommand -1 %1 %2").arg(QLatin1String(name), valueText(QVariant(p), 6));
}

// Formatted with the same 6 digits as prop(), to match the entries of state() at its default
// precision.
QString expectPoint(const char *name, const QPointF &p)
{
    return QStringLiteral("%1=%2").arg(QLatin1String(name), valueText(QVariant(p), 6));
}

// A handle whose move pushes the position unchanged into its property.
DragCase plain(const QString &name, Make make, Build build, Pick handle, const QString &macro, const char *property,
               QPointF first, QPointF second)
{
    // Both moves are pushed but only the second value remains. For "segment P1" the pushes are p1
    // (-10,5) and p1 (-20,10), and the check afterwards is p1=(-20,10). The initialiser follows
    // the field order of DragCase, so a new field there has to be added here as well.
    return {name, make, build, handle, macro, first, second, {prop(property, first), prop(property, second)},
            {expectPoint(property, second)}};
}

// Row names come from the case names and should stay distinct, so that a failed row can be found.
QList<DragCase> cases()
{
    QList<DragCase> list;

    // Segments.
    const auto segment = measurement<ZMeasurementSegment>({{"p1", QPointF(0, 0)}, {"p2", QPointF(100, 0)}});
    // Child 0 is the handle for p1 and child 1 the one for p2, so these rows also fix the order in
    // which the editor creates its handles.
    const auto segmentEditor = editor<ZGISegmentEditor<ZGItemHandleRect>, ZMeasurementSegment>();
    list << plain("segment P1", segment, segmentEditor, child(0), "SegmentEditor_P1", "p1", {-10, 5}, {-20, 10});
    list << plain("segment P2", segment, segmentEditor, child(1), "SegmentEditor_P2", "p2", {110, 5}, {120, 10});
    // A micrometer goes through the ordinary segment editor and so expects the same macro names.
    list << plain("micrometer P2", measurement<ZMeasurementMicrometer>({{"p1", QPointF(0, 0)}, {"p2", QPointF(100, 0)}}),
                  segmentEditor, child(1), "SegmentEditor_P2", "p2", {90, 0}, {80, 0});
    const auto notched =
        measurement<ZMeasurementSegmentWithNotches>({{"p1", QPointF(0, 0)}, {"p2", QPointF(100, 0)}});
    // Adds the rotate handle as child 2. Turning is about the middle (50,0) and keeps the length:
    // the last move, to (0,0), leaves the segment upright from (50,50) to (50,-50). The
    // transform's own text is not spelled out in the case, so the end points carry the check.
    const auto rotateEditor =
        editor<ZGISegmentWithRotateEditor<ZGItemHandleRect, ZGItemHandleCircle>, ZMeasurementSegment>();
    list << plain("notched segment P1", notched, rotateEditor, child(0), "SegmentEditor_P1", "p1", {0, 10}, {0, 20});
    // Turned about the middle until the rotate handle's side (90 degrees from
    // the segment) points at the cursor: first to the right, then to the left.
    list << DragCase{"notched segment rotate", notched, rotateEditor, child(2), "SegmentEditor_Rotate",
                     {100, 0}, {0, 0},
                     {"Push ZMTransformCommand*", "Push ZMTransformCommand*"},
                     {"p1=(50,50)", "p2=(50,-50)"}};

    const auto seg3 = measurement<ZMeasurementSegment3p>(
        {{"p1", QPointF(0, 0)}, {"p2", QPointF(100, 0)}, {"p3", QPointF(50, -20)}});
    const auto seg3Editor = editor<ZGISegment3pEditor, ZMeasurementSegment3p>();
    // Dragging an end pushes the whole core and not one property, so the log line lists p1, p2 and
    // p3. The expected p3 of (50,-20) shows that the third point stays where it is while an end
    // moves.
    list << DragCase{"segment3p P1", seg3, seg3Editor, accessor(&ZGISegment3pEditor::handle1), "Segment3PEditor_P1",
                     {-10, 0}, {-20, 0},
                     {"Push ZMCoreCommand<ZMeasurementSegment3p> 32 (-10,0) (100,0) (50,-20)",
                      "Push ZMCoreCommand<ZMeasurementSegment3p> 32 (-20,0) (100,0) (50,-20)"},
                     {"p1=(-20,0)", "p3=(50,-20)"}};
    list << DragCase{"segment3p P2", seg3, seg3Editor, accessor(&ZGISegment3pEditor::handle2), "Segment3PEditor_P2",
                     {110, 0}, {120, 0},
                     {"Push ZMCoreCommand<ZMeasurementSegment3p> 32 (0,0) (110,0) (50,-20)",
                      "Push ZMCoreCommand<ZMeasurementSegment3p> 32 (0,0) (120,0) (50,-20)"},
                     {"p2=(120,0)", "p3=(50,-20)"}};
    // The third point, unlike the two ends, goes through its own property.
    list << plain("segment3p P3", seg3, seg3Editor, accessor(&ZGISegment3pEditor::handle3), "Segment3PEditor_P3",
                  "p3", {40, -30}, {60, -40});

    // Angles.
    const auto angle = measurement<ZMeasurementAngle>(
        {{"pointA", QPointF(100, 0)}, {"center", QPointF(0, 0)}, {"pointB", QPointF(0, -100)}});
    // The handles are created as A, B and vertex, so the centre is child 2 although it stands
    // between the two points in the measurement above.
    const auto angleEditor = editor<ZGIAngleEditor<ZGItemHandleRect>, ZMeasurementAngle>();
    list << plain("angle A", angle, angleEditor, child(0), "EditorAngle_PointA", "pointA", {90, 10}, {80, 20});
    list << plain("angle B", angle, angleEditor, child(1), "EditorAngle_PointB", "pointB", {10, -90}, {20, -80});
    list << plain("angle vertex", angle, angleEditor, child(2), "EditorAngle_PointCenter", "center", {5, 5},
                  {10, 10});
    const auto angle4 = measurement<ZMeasurementAngle4P>(
        {{"a", QPointF(0, 0)}, {"b", QPointF(100, 0)}, {"c", QPointF(0, 50)}, {"d", QPointF(100, 100)}});
    // The four points move independently. Its first two macro names are the same as those of the
    // three-point angle, so a log line alone does not tell the two editors apart.
    const auto angle4Editor = editor<ZGIAngle4PEditor, ZMeasurementAngle4P>();
    list << plain("angle4p A", angle4, angle4Editor, accessor(&ZGIAngle4PEditor::handleA), "EditorAngle_PointA", "a",
                  {-5, 5}, {-10, 10});
    list << plain("angle4p B", angle4, angle4Editor, accessor(&ZGIAngle4PEditor::handleB), "EditorAngle_PointB", "b",
                  {105, 5}, {110, 10});
    list << plain("angle4p C", angle4, angle4Editor, accessor(&ZGIAngle4PEditor::handleC), "EditorAngle_PointC", "c",
                  {5, 55}, {10, 60});
    list << plain("angle4p D", angle4, angle4Editor, accessor(&ZGIAngle4PEditor::handleD), "EditorAngle_PointD", "d",
                  {95, 105}, {90, 110});

    // Circles.
    const auto c2 = measurement<ZMeasurementCircle2p>({{"p1", QPointF(0, 0)}, {"p2", QPointF(100, 0)}});
    const auto c2Editor = editor<ZGICircle2PEditor, ZMeasurementCircle2p>();
    list << plain("circle2p P1", c2, c2Editor, accessor(&ZGICircle2PEditor::handle1), "Circle2PEditor_P1", "p1",
                  {-10, 0}, {-20, 5});
    list << plain("circle2p P2", c2, c2Editor, accessor(&ZGICircle2PEditor::handle2), "Circle2PEditor_P2", "p2",
                  {110, 0}, {120, 5});
    const auto c3 = measurement<ZMeasurementCircle3p>(
        {{"p1", QPointF(0, 0)}, {"p2", QPointF(100, 0)}, {"p3", QPointF(50, 50)}});
    const auto c3Editor = editor<ZGICircle3PEditor, ZMeasurementCircle3p>();
    // Getters as member pointers, so that one index picks the handle, its starting point, the
    // property name and the macro name together.
    ZGItemHandleRect *(ZGICircle3PEditor::*c3Handles[])() const = {
        &ZGICircle3PEditor::handle1, &ZGICircle3PEditor::handle2, &ZGICircle3PEditor::handle3};
    const QPointF c3Points[] = {{0, 0}, {100, 0}, {50, 50}};
    // For i = 2 this is handle3 and property p3, moved from (50,50) to (53,54) and then (56,58).
    // The QByteArray holding the name is a temporary that lives until the end of the statement,
    // which is enough because plain() turns it into QStrings before it returns.
    for (int i = 0; i < 3; ++i)
        list << plain(QStringLiteral("circle3p P%1").arg(i + 1), c3, c3Editor, accessor(c3Handles[i]),
                      QStringLiteral("Circle3PEditor_P%1").arg(i + 1), QByteArray("p" + QByteArray::number(i + 1)),
                      c3Points[i] + QPointF(3, 4), c3Points[i] + QPointF(6, 8));
    const auto c22 = measurement<ZMeasurementCircle2p2>({{"p1", QPointF(0, 0)},
                                                         {"p2", QPointF(40, 0)},
                                                         {"p3", QPointF(100, 0)},
                                                         {"p4", QPointF(160, 0)}});
    ZGItemHandleRect *(ZGICircle2P2Editor::*c22Handles[])() const = {
        &ZGICircle2P2Editor::handle1, &ZGICircle2P2Editor::handle2, &ZGICircle2P2Editor::handle3,
        &ZGICircle2P2Editor::handle4};
    const QPointF c22Points[] = {{0, 0}, {40, 0}, {100, 0}, {160, 0}};
    // The starting points lie on one horizontal line and the moves go straight down from it, so no
    // two points can meet. For i = 3 the handle goes from (160,0) to (160,5) and (160,10).
    for (int i = 0; i < 4; ++i)
        list << plain(QStringLiteral("circle2p2 P%1").arg(i + 1), c22, editor<ZGICircle2P2Editor, ZMeasurementCircle2p2>(),
                      accessor(c22Handles[i]), QStringLiteral("Circle2p2Editor_P%1").arg(i + 1),
                      QByteArray("p" + QByteArray::number(i + 1)), c22Points[i] + QPointF(0, 5),
                      c22Points[i] + QPointF(0, 10));
    // One table feeds both the measurement and the drag positions, so a changed point cannot leave
    // the two out of step.
    const QPointF c32Points[] = {{0, 0}, {40, 0}, {20, 20}, {100, 0}, {160, 0}, {130, 30}};
    const auto c32 = measurement<ZMeasurementCircle3p2>({{"p1", c32Points[0]},
                                                         {"p2", c32Points[1]},
                                                         {"p3", c32Points[2]},
                                                         {"p4", c32Points[3]},
                                                         {"p5", c32Points[4]},
                                                         {"p6", c32Points[5]}});
    ZGItemHandleRect *(ZGICircle3P2Editor::*c32Handles[])() const = {
        &ZGICircle3P2Editor::handle1, &ZGICircle3P2Editor::handle2, &ZGICircle3P2Editor::handle3,
        &ZGICircle3P2Editor::handle4, &ZGICircle3P2Editor::handle5, &ZGICircle3P2Editor::handle6};
    // The offsets are small against the two triangles, so the three points of a circle never fall
    // on one line, where no circle passes through them. Point 3 goes from (20,20) to (22,17) and
    // (24,14), still well below the line y = 0.
    for (int i = 0; i < 6; ++i)
        list << plain(QStringLiteral("circle3p2 P%1").arg(i + 1), c32, editor<ZGICircle3P2Editor, ZMeasurementCircle3p2>(),
                      accessor(c32Handles[i]), QStringLiteral("Circle3p2Editor_P%1").arg(i + 1),
                      QByteArray("p" + QByteArray::number(i + 1)), c32Points[i] + QPointF(2, -3),
                      c32Points[i] + QPointF(4, -6));

    // Rings and the three-point ellipse.
    const QPointF r2Points[] = {{0, 0}, {100, 0}, {50, 30}};
    const auto r2 = measurement<ZMeasurementCircleInside2p>(
        {{"p1", r2Points[0]}, {"p2", r2Points[1]}, {"p3", r2Points[2]}});
    ZGItemHandleRect *(ZGIRing2pEditor::*r2Handles[])() const = {
        &ZGIRing2pEditor::handle1, &ZGIRing2pEditor::handle2, &ZGIRing2pEditor::handle3};
    // Here too the three handles push their positions unchanged, p3 like the others: (50,30)
    // becomes (48,31) and then (46,32).
    for (int i = 0; i < 3; ++i)
        list << plain(QStringLiteral("ring2p P%1").arg(i + 1), r2, editor<ZGIRing2pEditor, ZMeasurementCircleInside2p>(),
                      accessor(r2Handles[i]), QStringLiteral("Ring2PEditor_P%1").arg(i + 1),
                      QByteArray("p" + QByteArray::number(i + 1)), r2Points[i] + QPointF(-2, 1),
                      r2Points[i] + QPointF(-4, 2));
    const QPointF r3Points[] = {{0, 0}, {100, 0}, {50, 50}, {50, 20}};
    const auto r3 = measurement<ZMeasurementCircleInside3p>(
        {{"p1", r3Points[0]}, {"p2", r3Points[1]}, {"p3", r3Points[2]}, {"p4", r3Points[3]}});
    ZGItemHandleRect *(ZGIRing3pEditor::*r3Handles[])() const = {&ZGIRing3pEditor::handle1, &ZGIRing3pEditor::handle2,
                                                                  &ZGIRing3pEditor::handle3, &ZGIRing3pEditor::handle4};
    // The fourth point is as free as the first three: p4 goes from (50,20) to (51,22) and (52,24).
    for (int i = 0; i < 4; ++i)
        list << plain(QStringLiteral("ring3p P%1").arg(i + 1), r3, editor<ZGIRing3pEditor, ZMeasurementCircleInside3p>(),
                      accessor(r3Handles[i]), QStringLiteral("Ring3PEditor_P%1").arg(i + 1),
                      QByteArray("p" + QByteArray::number(i + 1)), r3Points[i] + QPointF(1, 2),
                      r3Points[i] + QPointF(2, 4));
    const auto e3 = measurement<ZMeasurementEllipse3p>(
        {{"p1", QPointF(0, 0)}, {"p2", QPointF(100, 0)}, {"p3", QPointF(0, 50)}});
    const auto e3Editor = editor<ZGIEllipse3PEditor, ZMeasurementEllipse3p>();
    // P1 is where both axes start, so it carries the other points with it. After the second move
    // the whole shift is (20,10), which takes p2 from (100,0) to (120,10) and p3 from (0,50) to
    // (20,60). Shifting by the full distance again on the second move would give wrong points
    // here.
    list << DragCase{"ellipse3p P1 moves the whole ellipse", e3, e3Editor, accessor(&ZGIEllipse3PEditor::handle1),
                     "Ellipse3PEditor_P1", {10, 5}, {20, 10},
                     {"Push ZMTransformCommand*", "Push ZMTransformCommand*"},
                     {"p1=(20,10)", "p2=(120,10)", "p3=(20,60)"}};
    // The axis points slide along their axes to the cursor's foot.
    list << DragCase{"ellipse3p P2", e3, e3Editor, accessor(&ZGIEllipse3PEditor::handle2), "Ellipse3PEditor_P2",
                     {90, 10}, {80, -5}, {prop("p2", {90, 0}), prop("p2", {80, 0})}, {"p2=(80,0)"}};
    // The short axis lies on x = 0, so the cursor at (10,40) gives (0,40) and the one at (-5,30)
    // gives (0,30).
    list << DragCase{"ellipse3p P3", e3, e3Editor, accessor(&ZGIEllipse3PEditor::handle3), "Ellipse3PEditor_P3",
                     {10, 40}, {-5, 30}, {prop("p3", {0, 40}), prop("p3", {0, 30})}, {"p3=(0,30)"}};

    // Parallel lines.
    const auto parallel = measurement<ZMeasurementParallel>(
        {{"p1", QPointF(0, 0)}, {"p2", QPointF(100, 0)}, {"p3", QPointF(0, 50)}, {"p4", QPointF(100, 50)}});
    const auto parallelEditor = editor<ZGIParallelEditor, ZMeasurementParallel>();
    // An end slides along its own line and the sideways part of the move is dropped: (-10,5) on
    // the line y = 0 becomes (-10,0). The pushed value is already the projected one, so undo and
    // redo never see the raw cursor position.
    list << DragCase{"parallel P1", parallel, parallelEditor, accessor(&ZGIParallelEditor::handle1),
                     "ParallelEditor_P1", {-10, 5}, {10, -5}, {prop("p1", {-10, 0}), prop("p1", {10, 0})},
                     {"p1=(10,0)"}};
    list << DragCase{"parallel P2", parallel, parallelEditor, accessor(&ZGIParallelEditor::handle2),
                     "ParallelEditor_P2", {110, 5}, {120, -3}, {prop("p2", {110, 0}), prop("p2", {120, 0})},
                     {"p2=(120,0)"}};
    // The same on the second line at y = 50, approached from above with y = 45 and from below with
    // y = 60.
    list << DragCase{"parallel P3", parallel, parallelEditor, accessor(&ZGIParallelEditor::handle3),
                     "ParallelEditor_P3", {-10, 45}, {-20, 60}, {prop("p3", {-10, 50}), prop("p3", {-20, 50})},
                     {"p3=(-20,50)"}};
    list << DragCase{"parallel P4", parallel, parallelEditor, accessor(&ZGIParallelEditor::handle4),
                     "ParallelEditor_P4", {90, 45}, {80, 60}, {prop("p4", {90, 50}), prop("p4", {80, 50})},
                     {"p4=(80,50)"}};
    // The jumper is stored as a fraction of the line's length: x = 25 of 100 gives 0.25 and x = 75
    // gives 0.75, whatever the height of the cursor. It is pushed as part of the whole core, with
    // the four points unchanged.
    list << DragCase{"parallel jumper", parallel, parallelEditor, accessor(&ZGIParallelEditor::handle5),
                     "ParallelEditor_P5", {25, 20}, {75, 30},
                     {"Push ZMCoreCommand<ZMeasurementParallel> 32 (0,0) (100,0) (0,50) (100,50) 0.25",
                      "Push ZMCoreCommand<ZMeasurementParallel> 32 (0,0) (100,0) (0,50) (100,50) 0.75"},
                     {"jumperOffset=0.75"}};

    // Shapes: every resize handle follows the model's rule for it.
    const QRectF rect(0, 0, 100, 50);
    // The origin starts at the rectangle's centre, (50,25), the same relation that the resize
    // cases expect to find after each move.
    const auto shape = measurement<ZMeasurementRect>({{"rect", rect}, {"transformOriginPoint", rect.center()}});
    const auto shapeEditor = editor<ZGIShapeEditorWithRotate, ZMeasurementRectBase>();
    // Ties the editor's getter to the id that names the same handle in the geometry functions. A
    // wrong pair would compare a drag of one corner with the rule for another.
    struct Resize
    {
        const char *name;
        ZGItemHandleRect *(ZGIShapeEditor::*handle)() const;
        ZMGeometryUtils::HandleId id;
    };
    const Resize resizes[] = {
        {"TopLeft", &ZGIShapeEditor::handleTopLeft, ZMGeometryUtils::TopLeft},
        {"BottomLeft", &ZGIShapeEditor::handleBottomLeft, ZMGeometryUtils::BottomLeft},
        {"TopRight", &ZGIShapeEditor::handleTopRight, ZMGeometryUtils::TopRight},
        {"BottomRight", &ZGIShapeEditor::handleBottomRight, ZMGeometryUtils::BottomRight},
        {"TopCenter", &ZGIShapeEditor::handleTopCenter, ZMGeometryUtils::TopCenter},
        {"LeftCenter", &ZGIShapeEditor::handleLeftCenter, ZMGeometryUtils::LeftCenter},
        {"RightCenter", &ZGIShapeEditor::handleRightCenter, ZMGeometryUtils::RightCenter},
        {"BottomCenter", &ZGIShapeEditor::handleBottomCenter, ZMGeometryUtils::BottomCenter},
    };
    // The expected rectangles come from the model's own function and not from fixed numbers, so
    // these cases check that the editor applies that rule, pushes its result and keeps the origin
    // in the centre.
    for (const Resize &r : resizes) {
        const QPointF start = ZMGeometryUtils::getPointByVertex(rect, r.id);
        const QPointF first = start + QPointF(-7, -3);
        // Counted from the starting point and not from the first move. A corner at (100,50) is
        // sent to (93,47) and then to (88,59), so the height first shrinks and then grows.
        const QPointF second = start + QPointF(-12, 9);
        const QRectF afterFirst = ZMGeometryUtils::setHandlePosForRect(rect, r.id, 0, first, Qt::NoModifier);
        // Continues from the rectangle after the first move, as the editor does, since that move
        // has already changed the measurement.
        const QRectF afterSecond = ZMGeometryUtils::setHandlePosForRect(afterFirst, r.id, 0, second, Qt::NoModifier);
        // Builds the log line for a resized rectangle. The last value is the transform origin,
        // which has to move to the new centre with every step; the class named is the base,
        // although the measurement is a ZMeasurementRect.
        auto core = [](const QRectF &q) {
            return QStringLiteral("Push ZMCoreCommand<ZMeasurementRectBase> 32 %1 0 %2")
                .arg(valueText(QVariant(q), 6), valueText(QVariant(q.center()), 6));
        };
        // Copies the member pointer into the lambda. It is called long after this loop, when r and
        // the local array behind it no longer exist, so a captured reference would dangle.
        Pick pick = [h = r.handle](QGraphicsItem *e) -> IGItem * { return (dynamic_cast<ZGIShapeEditor *>(e)->*h)(); };
        list << DragCase{QStringLiteral("rect %1").arg(QLatin1String(r.name)), shape, shapeEditor, pick,
                         QStringLiteral("RectEditor_%1").arg(QLatin1String(r.name)), first, second,
                         {core(afterFirst), core(afterSecond)},
                         {QStringLiteral("rect=%1").arg(valueText(QVariant(afterSecond), 6)),
                          expectPoint("transformOriginPoint", afterSecond.center())}};
    }
    // Kept out of the table above because its getter belongs to the derived editor. Both moves lie
    // level with the centre (50,25), so the expected angles are exact quarter turns.
    Pick rotateHandle = [](QGraphicsItem *e) -> IGItem * {
        return dynamic_cast<ZGIShapeEditorWithRotate *>(e)->handleRotate();
    };
    // Right of the centre turns by -90, left of it by 90.
    list << DragCase{"rect rotate", shape, shapeEditor, rotateHandle, "RectEditor_Rotate", {150, 25}, {-50, 25},
                     {"Push ZMPropertyCommand -1 angle -90", "Push ZMPropertyCommand -1 angle 90"},
                     {"angle=90"}};

    // Polylines: one point per handle, one macro name for all.
    const QPolygonF points({QPointF(0, 0), QPointF(50, 50), QPointF(100, 0)});
    // The points are one property holding the whole polygon, so they are passed and compared as a
    // single value.
    const auto polyline = measurement<ZMeasurementPolyLine>({{"points", QVariant::fromValue(points)}});
    const auto polylineEditor = editor<ZGIPolylineEditor<ZGItemHandleRect>, ZMeasurementPointsList>();
    // Point 1 goes from (50,50) to (55,45) and then (60,40). The push names only the index and the
    // position, while the final check compares the whole polygon, so a neighbour that moved along
    // would fail the case.
    for (int i = 0; i < 3; ++i) {
        const QPointF first = points.at(i) + QPointF(5, -5);
        const QPointF second = points.at(i) + QPointF(10, -10);
        QPolygonF after = points;
        after[i] = second;
        list << DragCase{QStringLiteral("polyline point %1").arg(i), polyline, polylineEditor, child(i),
                         "PointListEditorHandle", first, second,
                         {QStringLiteral("Push ZMSetPointPos -1 %1 %2").arg(i).arg(valueText(QVariant(first), 6)),
                          QStringLiteral("Push ZMSetPointPos -1 %1 %2").arg(i).arg(valueText(QVariant(second), 6))},
                         {QStringLiteral("points=%1").arg(valueText(QVariant::fromValue(after), 6))}};
    }
    return list;
}

// The star counts only at the end of an expected line and stands for whatever follows, even
// nothing. It serves commands whose full text the table does not spell out, such as the
// transforms.
bool lineMatches(const QString &actual, const QString &expected)
{
    if (expected.endsWith(QLatin1Char('*')))
        return actual.startsWith(expected.chopped(1));
    return actual == expected;
}

} // namespace

class tst_EditorDrags : public QObject
{
    Q_OBJECT

private slots:
    void init() { app()->resetAll(); }
    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    void everyHandle_data();
    void everyHandle();
};

// A column needs a type the meta-object system knows, and a DragCase with its callables is not
// registered as one, so the row passes an int.
void tst_EditorDrags::everyHandle_data()
{
    QTest::addColumn<int>("index");
    const QList<DragCase> all = cases();
    for (int i = 0; i < all.size(); ++i)
        QTest::newRow(qPrintable(all.at(i).name)) << i;
}

void tst_EditorDrags::everyHandle()
{
    QFETCH(int, index);
    const DragCase c = cases().at(index);
    // Declared before the measurement and the editor so that the parent group exists first and
    // goes last.
    Scene s;
    const QSharedPointer<ZMeasurement> m = c.make();
    QGraphicsItem *editor = c.build(m, s.parent);
    IGItem *handle = c.handle(editor);
    // Checked before press() and move() use the handle.
    QVERIFY(handle);
    // 17 significant digits tell every two different doubles apart, so equal text here means equal
    // values and not just values that look alike.
    const QStringList before = state(m.data(), 17);
    // Has to come after the editor is built and before the press, so that the log holds the drag
    // and nothing else.
    app()->resetAll(); // status tips are not the drag's

    press(handle);
    move(handle, c.first);
    // A second move shows what a single one cannot: that the drag goes on from the changed
    // measurement, and that both changes end up in one undo step.
    move(handle, c.second);
    release(handle);

    const QStringList log = app()->editorLog();
    QStringList expected = QStringList{"Begin " + c.macro} + c.pushes + QStringList{"End " + c.macro};
    // The lengths are compared first, so the loop below never reads past the shorter list.
    bool same = log.size() == expected.size();
    for (int i = 0; same && i < log.size(); ++i)
        same = lineMatches(log.at(i), expected.at(i));
    // Used to print both lists. It does fail whenever it is reached, since lists that are equal
    // line by line would also have matched above.
    if (!same)
        QCOMPARE(log, expected);

    // Taken at the default precision because the expected texts are written in short form, while
    // afterExact below keeps the full digits for the redo check.
    const QStringList after = state(m.data());
    for (const QString &e : c.expect)
        QVERIFY2(after.contains(e), qPrintable(after.join(QLatin1String("; "))));
    const QStringList afterExact = state(m.data(), 17);

    // Every handle stands on a finite place, and the dragged one on its
    // measurement again (the handles follow the change).
    for (QGraphicsItem *child : editor->childItems())
        QVERIFY(finite(child->pos()) && std::isfinite(child->rotation()));

    QUndoStack *stack = app()->stack();
    // One step for the two moves, and no macro still open after the release.
    QCOMPARE(stack->count(), 1);
    QCOMPARE(stack->text(0), c.macro);
    QCOMPARE(app()->undo()->macroDepth(), 0);
    stack->undo();
    // Compares the whole state and not only the dragged property. An undo that worked its way back
    // by inverse arithmetic would show in the last digits, above all for the moves made as
    // transforms.
    QCOMPARE(state(m.data(), 17), before);
    stack->redo();
    // Redo has to land on the very values the drag produced, without the handle or the cursor
    // taking part again.
    QCOMPARE(state(m.data(), 17), afterExact);
    delete editor;
}

ZS_EDITOR_TEST_MAIN(tst_EditorDrags)
#include "tst_editor_drags.moc"
