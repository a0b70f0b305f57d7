/*
 * Sends mouse events to a shown, zoomed view and checks that the measurement follows the cursor,
 * that handles sit on their points and that a drag can be undone as one step. View holds scene and
 * view, Wrapped puts item and editor around a measurement and makes it current, and drag() works
 * one handle and returns where the cursor ended in scene coordinates. The editor log and the undo
 * stack belong to the application object and are shared by the tests. They are therefore reset
 * before each test and again after its setup, so that they describe the drag alone.
 */
#include "tst_editor_support.h"

#include <GraphicsItem.h>
#include <ISceneInterface.h>

#include <ZGIAngle.h>
#include <ZGIAngleEditor.h>
#include <ZGICircle2PEditor.h>
#include <ZGIEllipse.h>
#include <ZGIEllipse3P.h>
#include <ZGIEllipse3PEditor.h>
#include <ZGIParallel.h>
#include <ZGIParallelEditor.h>
#include <ZGIPolyline.h>
#include <ZGIPolylineEditor.h>
#include <ZGIRect.h>
#include <ZGIRing.h>
#include <ZGIRing2pEditor.h>
#include <ZGISegment.h>
#include <ZGISegmentEditor.h>
#include <ZGIShapeEditorWithRotate.h>

#include <ZApplicationUndoStack.h>
#include <ZMeasurementAngle.h>
#include <ZMeasurementCircle2p.h>
#include <ZMeasurementCircleInside2p.h>
#include <ZMeasurementEllipse3p.h>
#include <ZMeasurementParallel.h>
#include <ZMeasurementPolyLine.h>
#include <ZMeasurementRect.h>
#include <ZMeasurementSegment.h>

#include <QtGui/QUndoStack>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsView>

using namespace EditorTest;

namespace {

// Within this unnamed namespace the name hides EditorTest::Scene. Outside it both are visible and
// a plain "Scene" would be ambiguous, so the tests reach it through View.
class Scene : public QGraphicsScene, public ISceneInterface
{
};

// A shown view, zoomed in: handles must keep their screen size and report
// positions in measurement (scene) coordinates.
struct View
{
    // At scale 2 one scene unit is two pixels, so a drag by (24, 16) pixels moves a point by (12,
    // 8). The scene takes 1200 by 1000 pixels, more than the window shows; a handle has to lie in
    // the visible part for the mouse to reach it.
    View()
    {
        scene.setSceneRect(-200, -200, 600, 500);
        view.setScene(&scene);
        view.scale(2, 2);
        view.resize(900, 700);
        view.show();
    }
    // Declared before the view so that it is destroyed after it.
    Scene scene;
    QGraphicsView view;
};

double distance(const QPointF &a, const QPointF &b)
{
    return QLineF(a, b).length();
}

// Where the handle's shape is drawn (the rotate handles stand off their
// anchor).
QPoint viewportPos(const QGraphicsView &view, const QGraphicsItem *handle)
{
    // deviceTransform() takes account of items that ignore the view's zoom, which sceneTransform()
    // does not. toPoint() rounds to a whole pixel, one reason why the tests allow a small distance
    // between point and cursor.
    return handle->deviceTransform(view.viewportTransform()).map(handle->boundingRect().center()).toPoint();
}

// For a turned handle this is the width of the upright box around it.
double screenWidth(const QGraphicsView &view, const QGraphicsItem *handle)
{
    return handle->deviceTransform(view.viewportTransform()).mapRect(handle->boundingRect()).width();
}

// Drags the handle by offset screen pixels and returns the cursor's place
// on the scene at the end.
QPointF drag(View &v, QGraphicsItem *handle, const QPoint &offset, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget *viewport = v.view.viewport();
    // Taken before the press, because the handle moves during the drag and all later positions
    // count from here.
    const QPoint start = viewportPos(v.view, handle);
    QTest::mousePress(viewport, Qt::LeftButton, mods, start);
    // Only a warning, as QVERIFY contains a plain return and cannot be used in a function with a
    // result. The caller's checks have to fail the test.
    if (v.scene.mouseGrabberItem() != handle)
        qWarning("the handle did not take the mouse");
    // Two moves make the editor take an intermediate position as well, so a test can see that the
    // whole drag still ends as a single undo step.
    const QPoint half = start + offset / 2;
    const QPoint end = start + offset;
    // mouseEvent() is used because QTest::mouseMove() has no parameter for modifiers, which the
    // Ctrl drags need.
    QTest::mouseEvent(QTest::MouseMove, viewport, Qt::NoButton, mods, half);
    QTest::mouseEvent(QTest::MouseMove, viewport, Qt::NoButton, mods, end);
    QTest::mouseRelease(viewport, Qt::LeftButton, mods, end);
    // For a handle at (100, 0) dragged by (24, 16) pixels this is about (112, 8), the place where
    // the point is expected.
    return v.view.mapToScene(end);
}

// Counts pushes alone; the Begin and End lines around them are not included.
int countPushes(const QStringList &log)
{
    int n = 0;
    for (const QString &line : log)
        n += line.startsWith(QLatin1String("Push")) ? 1 : 0;
    return n;
}

// M is the type that item and editor are written for. A test may pass a pointer to a derived
// measurement, as turnedRectangle() does with ZMeasurementRect for ZMeasurementRectBase.
template <class Item, class Editor, class M>
struct Wrapped
{
    Wrapped(View &v, const QSharedPointer<M> &measurement)
        : m(measurement)
    {
        wrapper = new GraphicsItem<Item, Editor, M>(m, new Item(m), &v.scene);
        m->setSelected(true);
        m->setCurrent(true);
        // Fetched after setCurrent(true), since the wrapper has no editor once the measurement
        // stops being current. For the same reason the pointer must not be used after
        // setCurrent(false).
        editor = dynamic_cast<Editor *>(wrapper->editor());
    }
    // The tests declare their View first, so this runs while the scene still exists. In the
    // opposite order the scene would already have deleted the wrapper.
    ~Wrapped() { delete wrapper; }
    QSharedPointer<M> m;
    GraphicsItem<Item, Editor, M> *wrapper;
    Editor *editor;
};

} // namespace

// QTest runs each private slot as a test of its own, with init() before it and cleanup() after it.
class tst_EditorView : public QObject
{
    Q_OBJECT

private slots:
    void init() { app()->resetAll(); }
    // Carries out pending deleteLater() calls, so that nothing from one test lives on into the
    // next.
    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    void segment();
    void angle();
    void turnedCircle();
    void ring();
    void ellipseMovesAsAWhole();
    void parallel();
    void turnedRectangle();
    void polyline();
    void currentEndsMidDrag();
    void focusedWrapperKeepsItsEditor();
};

void tst_EditorView::segment()
{
    View v;
    // The window has to be on screen before positions are mapped and mouse events are sent to it.
    QVERIFY(QTest::qWaitForWindowExposed(&v.view));
    auto m = QSharedPointer<ZMeasurementSegment>::create();
    m->setLine(QLineF(0, 0, 100, 0));
    Wrapped<ZGISegment, ZGISegmentEditor<ZGItemHandleRect>, ZMeasurementSegment> w(v, m);
    QVERIFY(w.editor);
    // The second child is the handle for p2, as the log entries checked below confirm.
    QGraphicsItem *h = w.editor->childItems().at(1);
    // The handle keeps its size on screen in a zoomed view.
    QVERIFY2(screenWidth(v.view, h) < 14, qPrintable(QString::number(screenWidth(v.view, h))));
    app()->resetAll();
    const QPointF target = drag(v, h, QPoint(24, 16));
    QVERIFY2(distance(m->p2(), target) < 1.0, qPrintable(valueText(QVariant(m->p2()), 6)));
    // Comparing with 0.0 leaves no tolerance: the handle must stand exactly on the point that the
    // measurement reports, not just near the cursor.
    QCOMPARE(distance(h->scenePos(), m->p2()), 0.0);
    const QStringList log = app()->editorLog();
    QCOMPARE(log.first(), QStringLiteral("Begin SegmentEditor_P2"));
    QCOMPARE(log.last(), QStringLiteral("End SegmentEditor_P2"));
    // There may be several pushes, yet Begin and End gather them into the one step counted on the
    // next line.
    QVERIFY(countPushes(log) >= 1);
    QCOMPARE(app()->stack()->count(), 1);
    // The release must give the mouse back, or later events would still go to this handle.
    QVERIFY(!v.scene.mouseGrabberItem());
    app()->stack()->undo();
    // One undo leads back to the position before the press, not to the halfway point.
    QCOMPARE(m->p2(), QPointF(100, 0));
}

void tst_EditorView::angle()
{
    View v;
    QVERIFY(QTest::qWaitForWindowExposed(&v.view));
    auto m = QSharedPointer<ZMeasurementAngle>::create();
    m->setPoints(QPointF(100, 0), QPointF(0, 0), QPointF(0, -100));
    Wrapped<ZGIAngle, ZGIAngleEditor<ZGItemHandleRect>, ZMeasurementAngle> w(v, m);
    QGraphicsItem *h = w.editor->childItems().at(0);
    app()->resetAll();
    // The first handle stands for point A. The offset is (-10, 15) in scene units, so the point
    // goes from (100, 0) to about (90, 15).
    const QPointF target = drag(v, h, QPoint(-20, 30));
    QVERIFY(distance(m->pointA(), target) < 1.0);
    QCOMPARE(app()->editorLog().first(), QStringLiteral("Begin EditorAngle_PointA"));
    QCOMPARE(app()->stack()->count(), 1);
}

void tst_EditorView::turnedCircle()
{
    View v;
    QVERIFY(QTest::qWaitForWindowExposed(&v.view));
    auto m = QSharedPointer<ZMeasurementCircle2p>::create();
    m->setPoints(QPointF(0, 0), QPointF(100, 0));
    m->setAngle(30);
    Wrapped<ZGIEllipse, ZGICircle2PEditor, ZMeasurementCircle2p> w(v, m);
    // The item turns the circle; the editor turns back, so each handle is
    // drawn on its point, also after the angle has changed.
    QVERIFY(distance(w.editor->handle2()->scenePos(), m->p2()) < 1e-6);
    // The angle changes while the editor exists, so the editor has to follow the measurement and
    // not just read it once when it is built.
    m->setAngle(50);
    QVERIFY(distance(w.editor->handle2()->scenePos(), m->p2()) < 1e-6);
    app()->resetAll();
    // The offset is (15, -5) in scene units, which puts p2 near (115, -5). The drag is not turned
    // by the circle's 50 degrees.
    const QPointF target = drag(v, w.editor->handle2(), QPoint(30, -10));
    QVERIFY2(distance(m->p2(), target) < 1.0, qPrintable(valueText(QVariant(m->p2()), 6)));
    QVERIFY(distance(w.editor->handle2()->scenePos(), m->p2()) < 1e-6);
    QCOMPARE(app()->editorLog().first(), QStringLiteral("Begin Circle2PEditor_P2"));
}

void tst_EditorView::ring()
{
    View v;
    QVERIFY(QTest::qWaitForWindowExposed(&v.view));
    auto m = QSharedPointer<ZMeasurementCircleInside2p>::create();
    m->setPoints(QPointF(0, 0), QPointF(100, 0), QPointF(50, 30));
    Wrapped<ZGIRing, ZGIRing2pEditor, ZMeasurementCircleInside2p> w(v, m);
    QVERIFY(w.editor);
    app()->resetAll();
    // Moves p3 by (-8, 12), from (50, 30) to about (42, 42).
    const QPointF target = drag(v, w.editor->handle3(), QPoint(-16, 24));
    QVERIFY(distance(m->p3(), target) < 1.0);
    QVERIFY(distance(w.editor->handle3()->scenePos(), m->p3()) < 1e-6);
    QCOMPARE(app()->editorLog().first(), QStringLiteral("Begin Ring2PEditor_P3"));
}

void tst_EditorView::ellipseMovesAsAWhole()
{
    View v;
    QVERIFY(QTest::qWaitForWindowExposed(&v.view));
    auto m = QSharedPointer<ZMeasurementEllipse3p>::create();
    m->setPoints(QPointF(0, 0), QPointF(100, 0), QPointF(0, 50));
    Wrapped<ZGIEllipse3P, ZGIEllipse3PEditor, ZMeasurementEllipse3p> w(v, m);
    app()->resetAll();
    const QPointF target = drag(v, w.editor->handle1(), QPoint(20, 10));
    QVERIFY(distance(m->p1(), target) < 1.0);
    // The first handle carries the other points along: p1 goes to about (10, 5) and p2 to about
    // (110, 5), so their difference stays (100, 0). The tolerance is tight because it does not
    // depend on the cursor's pixel.
    QVERIFY(distance(m->p2() - m->p1(), QPointF(100, 0)) < 1e-6);
    QCOMPARE(app()->stack()->count(), 1);
    // One step, and it can be undone.
    app()->stack()->undo();
    QCOMPARE(m->p1(), QPointF(0, 0));
    QCOMPARE(m->p2(), QPointF(100, 0));
    // Undo changes the measurement, and the handle has to come back with it.
    QCOMPARE(w.editor->handle1()->pos(), QPointF(0, 0));
}

void tst_EditorView::parallel()
{
    View v;
    QVERIFY(QTest::qWaitForWindowExposed(&v.view));
    auto m = QSharedPointer<ZMeasurementParallel>::create();
    m->setP(QPointF(0, 0), QPointF(100, 0), QPointF(0, 50), QPointF(100, 50));
    Wrapped<ZGIParallel, ZGIParallelEditor, ZMeasurementParallel> w(v, m);
    app()->resetAll();
    // A drag of 40 pixels along the line lengthens it by 20 units, so p2 ends near x = 120 while
    // its y stays 0.
    const QPointF target = drag(v, w.editor->handle2(), QPoint(40, 0));
    QVERIFY(qAbs(m->p2().x() - target.x()) < 1.0);
    QCOMPARE(m->p2().y(), 0.0);
    // With Ctrl the whole second line goes through the cursor.
    app()->resetAll();
    // The cursor goes down 15 units, so p3 and p4 both go from y = 50 to about 65. The reset
    // before this drag makes the log start with it and the stack count only this step.
    const QPointF through = drag(v, w.editor->handle3(), QPoint(0, 30), Qt::ControlModifier);
    QVERIFY(qAbs(m->p3().y() - through.y()) < 1.0);
    QVERIFY(qAbs(m->p4().y() - through.y()) < 1.0);
    QCOMPARE(app()->editorLog().first(), QStringLiteral("Begin ParallelEditor_P3"));
    QCOMPARE(app()->stack()->count(), 1);
}

void tst_EditorView::turnedRectangle()
{
    View v;
    QVERIFY(QTest::qWaitForWindowExposed(&v.view));
    auto m = QSharedPointer<ZMeasurementRect>::create();
    const QRectF r(0, 0, 100, 50);
    // The core is rectangle, angle and turning point, here 30 degrees about the centre.
    m->setCore({r, 30, r.center()});
    Wrapped<ZGIRect, ZGIShapeEditorWithRotate, ZMeasurementRectBase> w(v, m);
    QVERIFY(w.editor);
    // The corner handle is drawn on the turned corner.
    const QPointF corner = m->transform().map(r.bottomRight());
    QVERIFY(distance(w.editor->handleBottomRight()->scenePos(), corner) < 1e-6);
    // The handle turns against the rectangle: 30 + 330 makes a full turn.
    QCOMPARE(w.editor->handleBottomRight()->rotation(), 330.0);

    app()->resetAll();
    const QPointF target = drag(v, w.editor->handleRotate(), QPoint(80, 40), Qt::ControlModifier);
    // QLineF::angle() is 0 to the right and grows counter-clockwise, so subtracting 90 makes
    // straight above the centre the zero angle. Ctrl snaps to steps of 15 degrees: -62 / 15 is
    // about -4.13, which rounds to -4 and gives -60.
    const double expected = std::round((QLineF(r.center(), target).angle() - 90) / 15.0) * 15.0;
    QCOMPARE(m->angle(), expected);
    QCOMPARE(app()->editorLog().first(), QStringLiteral("Begin RectEditor_Rotate"));
    // fmod() brings the counter-rotation below 360: an angle of -60 gives 420 and then 60, an
    // angle of 0 gives 360 and then 0.
    QCOMPARE(w.editor->handleBottomRight()->rotation(), std::fmod(360.0 - expected, 360.0));

    // A resize follows the cursor on the turned rectangle.
    app()->resetAll();
    const QPointF to = drag(v, w.editor->handleBottomRight(), QPoint(20, 20));
    // rect() is stored unturned, so its corner goes through the transform before it is compared
    // with the cursor. Both are read after the drag, as the resize changes them.
    QVERIFY2(distance(m->transform().map(m->rect().bottomRight()), to) < 1.5,
             qPrintable(valueText(QVariant(m->transform().map(m->rect().bottomRight())), 6) + " "
                        + valueText(QVariant(to), 6)));
    QCOMPARE(app()->editorLog().first(), QStringLiteral("Begin RectEditor_BottomRight"));
}

void tst_EditorView::polyline()
{
    View v;
    QVERIFY(QTest::qWaitForWindowExposed(&v.view));
    auto m = QSharedPointer<ZMeasurementPolyLine>::create();
    m->setPoints(QPolygonF({QPointF(0, 0), QPointF(50, 50), QPointF(100, 0)}));
    Wrapped<ZGIPolyline, ZGIPolylineEditor<ZGItemHandleRect>, ZMeasurementPolyLine> w(v, m);
    // The handle at index 1 belongs to the point at index 1, so (50, 50) should end near (55, 65).
    QGraphicsItem *h = w.editor->handles().at(1);
    app()->resetAll();
    const QPointF target = drag(v, h, QPoint(10, 30));
    QVERIFY(distance(m->pointAt(1), target) < 1.0);
    QCOMPARE(app()->editorLog().first(), QStringLiteral("Begin PointListEditorHandle"));
    QCOMPARE(app()->stack()->count(), 1);
}

// Takes the editor away between a move and the release. The drag so far must be closed as one
// complete undo step, and the mouse events that follow must add nothing.
void tst_EditorView::currentEndsMidDrag()
{
    View v;
    QVERIFY(QTest::qWaitForWindowExposed(&v.view));
    auto m = QSharedPointer<ZMeasurementSegment>::create();
    m->setLine(QLineF(0, 0, 100, 0));
    Wrapped<ZGISegment, ZGISegmentEditor<ZGItemHandleRect>, ZMeasurementSegment> w(v, m);
    QGraphicsItem *h = w.editor->childItems().at(0);
    app()->resetAll();
    QWidget *viewport = v.view.viewport();
    const QPoint start = viewportPos(v.view, h);
    QTest::mousePress(viewport, Qt::LeftButton, {}, start);
    QTest::mouseEvent(QTest::MouseMove, viewport, Qt::NoButton, {}, start + QPoint(-20, 10));
    // Makes sure that the drag has taken effect, as otherwise there would be no open step to
    // close.
    QVERIFY(m->p1() != QPointF(0, 0));
    m->setCurrent(false); // the editor goes while the button is down
    QVERIFY(!w.wrapper->editor());
    // QUndoStack refuses to undo while a macro is open, so one left open here would block the
    // stack.
    QCOMPARE(app()->undo()->macroDepth(), 0);
    QCOMPARE(app()->editorLog().last(), QStringLiteral("End SegmentEditor_P1"));
    // The button is still down for the view, but the handle is gone. These events must not push
    // anything, which the count of 1 below confirms.
    QTest::mouseEvent(QTest::MouseMove, viewport, Qt::NoButton, {}, start + QPoint(-30, 20));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, start + QPoint(-30, 20));
    QUndoStack *stack = app()->stack();
    QCOMPARE(stack->count(), 1);
    QVERIFY(stack->canUndo());
    stack->undo();
    QCOMPARE(m->p1(), QPointF(0, 0));
    // Undo and redo have to work on the measurement alone, since its editor no longer exists.
    stack->redo();
    QVERIFY(m->p1() != QPointF(0, 0));
}

void tst_EditorView::focusedWrapperKeepsItsEditor()
{
    // A host that lets its wrappers take the focus: a press on a handle must
    // not move the focus off the wrapper, whose focus-out would deselect the
    // measurement and delete the editor under the press.
    View v;
    QVERIFY(QTest::qWaitForWindowExposed(&v.view));
    // A graphics item has the focus only while its scene is active, so the window must be
    // activated before the hasFocus() checks can hold.
    QApplication::setActiveWindow(&v.view);
    QVERIFY(QTest::qWaitForWindowActive(&v.view));
    auto m = QSharedPointer<ZMeasurementPolyLine>::create();
    m->setPoints(QPolygonF({QPointF(0, 0), QPointF(50, 50), QPointF(100, 0)}));
    // Built by hand and not with Wrapped, because here the selection has to come from the focus.
    auto wrapper = new GraphicsItem<ZGIPolyline, ZGIPolylineEditor<ZGItemHandleRect>, ZMeasurementPolyLine>(
        m, new ZGIPolyline(m), &v.scene);
    // The flag must be set first: setFocus() does nothing on an item that is not focusable.
    wrapper->setFlag(QGraphicsItem::ItemIsFocusable);
    wrapper->setFocus();
    QVERIFY(wrapper->hasFocus());
    // Nothing has called setSelected(), so gaining the focus is what selected the measurement.
    QVERIFY(m->isSelected());
    m->setCurrent(true);
    auto editor = dynamic_cast<ZGIPolylineEditor<ZGItemHandleRect> *>(wrapper->editor());
    QVERIFY(editor);
    app()->resetAll();
    const QPointF target = drag(v, editor->handles().at(2), QPoint(20, 20));
    // Compares pointers, so an editor that was deleted and built again during the drag would not
    // pass for the old one.
    QCOMPARE(wrapper->editor(), static_cast<QGraphicsItem *>(editor));
    QVERIFY(wrapper->hasFocus());
    QVERIFY(m->isSelected() && m->isCurrent());
    QVERIFY(distance(m->pointAt(2), target) < 1.0);
    QCOMPARE(app()->stack()->count(), 1);

    // Also with the handles that a new point brings.
    m->appendPoint(QPointF(150, 50));
    // Index 3 is the handle for the point just appended at (150, 50); the drag takes it to about
    // (145, 60).
    const QPointF next = drag(v, editor->handles().at(3), QPoint(-10, 20));
    QCOMPARE(wrapper->editor(), static_cast<QGraphicsItem *>(editor));
    QVERIFY(wrapper->hasFocus());
    QVERIFY(distance(m->pointAt(3), next) < 1.0);
    // Removes the polyline from the scene, where it would otherwise overlap the rectangle added
    // next.
    delete wrapper;

    // The shape editor's rotate handle stands off the shape.
    auto r = QSharedPointer<ZMeasurementRect>::create();
    const QRectF rect(0, 0, 100, 50);
    r->setCore({rect, 0, rect.center()});
    auto shapeWrapper = new GraphicsItem<ZGIRect, ZGIShapeEditorWithRotate, ZMeasurementRectBase>(r, new ZGIRect(r),
                                                                                                 &v.scene);
    shapeWrapper->setFlag(QGraphicsItem::ItemIsFocusable);
    shapeWrapper->setFocus();
    r->setCurrent(true);
    auto shapeEditor = dynamic_cast<ZGIShapeEditorWithRotate *>(shapeWrapper->editor());
    QVERIFY(shapeEditor);
    drag(v, shapeEditor->handleRotate(), QPoint(60, 30));
    QCOMPARE(shapeWrapper->editor(), static_cast<QGraphicsItem *>(shapeEditor));
    // Shows that the press reached the rotate handle, for which drag() itself only gives a
    // warning.
    QVERIFY(r->angle() != 0.0);
    delete shapeWrapper;
}

ZS_EDITOR_TEST_MAIN(tst_EditorView)
#include "tst_editor_view.moc"
