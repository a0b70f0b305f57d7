/*
 * Drags the editors' handles while the application object offers no undo stack, and checks that
 * measurement and handles stay as they were. cases() is a table of editor, handle and target; the
 * data function passes on only the row number, and the test builds the table again to run press,
 * move and release on that row. Each expected critical message has to be announced before the call
 * that logs it. destroyedMidDrag() covers the drag that ends by deleting the editor instead of by
 * a release.
 */
#include "tst_editor_support.h"

#include <ZGIEllipse3PEditor.h>
#include <ZGIParallelEditor.h>
#include <ZGIPolylineEditor.h>
#include <ZGISegment3pEditor.h>
#include <ZGISegmentEditor.h>
#include <ZGIShapeEditorWithRotate.h>

#include <IApplicationStatusTip.h>
#include <IApplicationWithUndoStack.h>
#include <ZMeasurementEllipse3p.h>
#include <ZMeasurementParallel.h>
#include <ZMeasurementPolyLine.h>
#include <ZMeasurementRect.h>
#include <ZMeasurementSegment.h>
#include <ZMeasurementSegment3p.h>

#include <QtWidgets/QApplication>

using namespace EditorTest;

namespace {

// QTest compares this with the whole logged text, so it must match letter for letter.
const char missingStack[] = "UndoFramework: qApp does not implement IApplicationWithUndoStack";

struct Case
{
    QString name;
    Make make;
    Build build;
    Pick handle;
    QPointF pos;
    // Too high a number fails the row, since QTest reports each announced message that never came.
    int messages; // press, push (when the move is accepted), release
};

// Each call builds the list anew. The rows hold only factories, so nothing is created on a scene
// until a test calls make and build.
QList<Case> cases()
{
    // Both rect rows use this rectangle. Its centre is (50, 25), so the rotate target (150, 25)
    // lies level with the centre and a drag that took effect would show in the angle.
    const QRectF r(0, 0, 100, 50);
    auto shapeRotate = [](QGraphicsItem *e) -> IGItem * {
        return dynamic_cast<ZGIShapeEditorWithRotate *>(e)->handleRotate();
    };
    auto shapeCorner = [](QGraphicsItem *e) -> IGItem * {
        return dynamic_cast<ZGIShapeEditorWithRotate *>(e)->handleTopLeft();
    };
    // The refused row expects 2 messages because its move pushes nothing: p3 starts at (50, -20),
    // and the target (50, 30) is on the other side of the line through p1 and p2.
    return {
        {"segment end", measurement<ZMeasurementSegment>({{"p1", QPointF(0, 0)}, {"p2", QPointF(100, 0)}}),
         editor<ZGISegmentEditor<ZGItemHandleRect>, ZMeasurementSegment>(), child(1), {120, 20}, 3},
        {"segment3p end", measurement<ZMeasurementSegment3p>(
                              {{"p1", QPointF(0, 0)}, {"p2", QPointF(100, 0)}, {"p3", QPointF(50, -20)}}),
         editor<ZGISegment3pEditor, ZMeasurementSegment3p>(), accessor(&ZGISegment3pEditor::handle2), {130, 0}, 3},
        {"segment3p refused offset", measurement<ZMeasurementSegment3p>(
                                         {{"p1", QPointF(0, 0)}, {"p2", QPointF(100, 0)}, {"p3", QPointF(50, -20)}}),
         editor<ZGISegment3pEditor, ZMeasurementSegment3p>(), accessor(&ZGISegment3pEditor::handle3), {50, 30}, 2},
        {"parallel jumper", measurement<ZMeasurementParallel>({{"p1", QPointF(0, 0)}, {"p2", QPointF(100, 0)},
                                                               {"p3", QPointF(0, 50)}, {"p4", QPointF(100, 50)}}),
         editor<ZGIParallelEditor, ZMeasurementParallel>(), accessor(&ZGIParallelEditor::handle5), {80, 20}, 3},
        {"ellipse3p centre", measurement<ZMeasurementEllipse3p>(
                                 {{"p1", QPointF(0, 0)}, {"p2", QPointF(100, 0)}, {"p3", QPointF(0, 50)}}),
         editor<ZGIEllipse3PEditor, ZMeasurementEllipse3p>(), accessor(&ZGIEllipse3PEditor::handle1), {10, 10}, 3},
        {"rect corner", measurement<ZMeasurementRect>({{"rect", r}, {"transformOriginPoint", r.center()}}),
         editor<ZGIShapeEditorWithRotate, ZMeasurementRectBase>(), shapeCorner, {-20, -20}, 3},
        {"rect rotate", measurement<ZMeasurementRect>({{"rect", r}, {"transformOriginPoint", r.center()}}),
         editor<ZGIShapeEditorWithRotate, ZMeasurementRectBase>(), shapeRotate, {150, 25}, 3},
        {"polyline point", measurement<ZMeasurementPolyLine>(
                               {{"points", QVariant::fromValue(QPolygonF({QPointF(0, 0), QPointF(50, 50)}))}}),
         editor<ZGIPolylineEditor<ZGItemHandleRect>, ZMeasurementPointsList>(), child(0), {-10, 5}, 3},
    };
}

// Positions are in the editor's own coordinates and in child order, so two lists compare entry by
// entry only while the editor keeps the same children.
QList<QPointF> handlePositions(const QGraphicsItem *editor)
{
    QList<QPointF> out;
    for (const QGraphicsItem *child : editor->childItems())
        out << child->pos();
    return out;
}

} // namespace

// Runs under a plain QApplication, which has neither an undo stack nor
// status tips: the editors change nothing and say why.
class tst_EditorNoUndo : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    void dragChangesNothing_data();
    void dragChangesNothing();
    void destroyedMidDrag();
};

void tst_EditorNoUndo::dragChangesNothing_data()
{
    QTest::addColumn<int>("index");
    const QList<Case> all = cases();
    // The row stores an index into cases(), so the list must come out in the same order on each
    // call.
    for (int i = 0; i < all.size(); ++i)
        QTest::newRow(qPrintable(all.at(i).name)) << i;
}

void tst_EditorNoUndo::dragChangesNothing()
{
    // The expected messages depend on this: with a stack present the editors would have somewhere
    // to push.
    QVERIFY(!dynamic_cast<IApplicationWithUndoStack *>(qApp));
    QVERIFY(!dynamic_cast<IApplicationStatusTip *>(qApp));
    QFETCH(int, index);
    const Case c = cases().at(index);
    Scene s;
    const QSharedPointer<ZMeasurement> m = c.make();
    QGraphicsItem *e = c.build(m, s.parent); // no tip to show, built all the same
    IGItem *h = c.handle(e);
    QVERIFY(h);
    // 17 significant digits tell any two doubles apart, so even a change in the last bit shows,
    // except below 1e-9, which number() writes as 0.
    const QStringList before = state(m.data(), 17);
    const QList<QPointF> placed = handlePositions(e);

    // One call covers one message, hence the loop: 3 for an accepted move, 2 for a refused one.
    for (int i = 0; i < c.messages; ++i)
        QTest::ignoreMessage(QtCriticalMsg, missingStack);
    press(h);
    move(h, c.pos);
    release(h);
    QCOMPARE(state(m.data(), 17), before);
    // The handles stay on (or are put back on) the unchanged measurement.
    QCOMPARE(handlePositions(e), placed);
    delete e;
}

// The press is never followed by a release, so the editor's destructor has to end the drag. The
// test's own pointer keeps the measurement alive for the last check.
void tst_EditorNoUndo::destroyedMidDrag()
{
    Scene s;
    auto m = QSharedPointer<ZMeasurementSegment>::create();
    m->setLine(QLineF(0, 0, 100, 0));
    auto e = new ZGISegmentEditor<ZGItemHandleRect>(m, s.parent);
    QTest::ignoreMessage(QtCriticalMsg, missingStack);
    press(childHandle(e, 0));
    // Closing the drag looks for the stack once more.
    QTest::ignoreMessage(QtCriticalMsg, missingStack);
    delete e;
    QCOMPARE(m->p1(), QPointF(0, 0));
}

// The application object is made before the test object and outlives it. qExec() returns 0 when
// all tests pass, and that becomes the exit status.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    tst_EditorNoUndo tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_editor_noundo.moc"
