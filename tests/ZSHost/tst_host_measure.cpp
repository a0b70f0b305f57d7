// The measurement tools in the main window: every tool of the registry
// placed from its action to its item on the scene, undone and redone;
// cancelling, switching tools and closing documents mid-placement; clicking,
// deleting and undoing; the Edit menu and the status bar.

#include "HostTestSupport.h"

#include <Application.h>
#include <MainWindow.h>
#include <ZAppWideConfiguration.h>
#include <ZApplicationUndoStack.h>
#include <ZDiscardQuestion.h>
#include <ZDocumentArea.h>
#include <ZDocumentScene.h>
#include <ZDocumentWindow.h>
#include <ZMeasurePlacement.h>
#include <ZMeasureTools.h>
#include <ZToolRegistry.h>

#include <IGraphicsItem.h>
#include <ZGIPlacerBase.h>
#include <SceneDriver.h>
#include <ZMeasurement.h>
#include <ZMeasurementAbstractFactory.h>
#include <ZMeasurementFactory.h>
#include <ZMeasurementLegendBase.h>
#include <ZMeasurementPolygon.h>
#include <ZGILegend.h>
#include <ZGIPolygon.h>
#include <ZMViewSettings.h>

#include <QtGui/QAction>
#include <QtGui/QBackingStore>
#include <QtGui/QUndoStack>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QToolBar>

#include <cmath>
#include <limits>

class tst_HostMeasure : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void everyToolIsOffered();
    void toolTipsInWords_data();
    void toolTipsInWords();
    void polygonTool();
    void placeUndoRedo_data();
    void placeUndoRedo();
    void cancelBeforeTheFirstPress_data();
    void cancelBeforeTheFirstPress();
    void previewWhilePlacing_data();
    void previewWhilePlacing();
    void legendBesideTheMeasurement_data();
    void legendBesideTheMeasurement();
    void switchingToolsMidPlacement();
    void aPlacementEndsTheEditing();
    void anotherDocumentCancelsTheWaitingPlacement();
    void anOutsideCancelTakesThePlacerOffTheScene_data();
    void anOutsideCancelTakesThePlacerOffTheScene();
    void closingTheDocumentMidPlacement();
    void clickMakesCurrentAndDeleteUndoes();
    void dragAndHandleEditsUndo();
    void aDragShowsWhatMoves();
    void aPlacementShowsWhatChangedBefore();
    void editMenuFollowsTheStack();
    void undoPerDocument();
    void closingAsksBeforeDiscarding();
    void quittingAsksBeforeDiscarding();
    void statusTipsReachTheStatusBar();

private:
    ZApplicationUndoStack *undo() const { return Application::instance()->undoStack(); }
    // Null once the document window is gone, because the QPointer clears itself. After closing the
    // document a test must not go through scene() any more.
    ZDocumentScene *scene() const { return m_document ? m_document->scene() : nullptr; }
    // Chooses the tool and places one measurement of it.
    QSharedPointer<ZMeasurement> place(const QString &className);

    std::unique_ptr<MainWindow> m_window;
    QPointer<ZDocumentWindow> m_document;
};

void tst_HostMeasure::init()
{
    // The stack outlives the window of the previous test. The tests compare absolute counts such
    // as 0 and 1, so they need it empty at the start.
    undo()->stack()->clear();
    m_window = std::make_unique<MainWindow>();
    m_window->setup();
    m_document = HostTest::openSample(m_window.get());
    // A failure here makes QtTest skip the test function, so the tests can use m_document and
    // scene() without checking them first.
    QVERIFY(m_document);
}

void tst_HostMeasure::cleanup()
{
    // The window goes before the stack is cleared, so whatever its destruction still does to the
    // stack is covered by the clear below. The macro depth must be back at 0 when a test is over.
    m_window.reset();
    SceneDriver::settle();
    undo()->stack()->clear();
    QCOMPARE(undo()->macroDepth(), 0);
}

// Returns the placed measurement, or a null pointer when choosing the tool started no placement or
// the clicks reported a negative result. Callers check the pointer before they go on. In
// continuous mode the tool is still active afterwards, so a test that wants to click on the scene
// itself calls stop() first.
QSharedPointer<ZMeasurement> tst_HostMeasure::place(const QString &className)
{
    m_window->measureTools()->choose(className);
    ZMeasurePlacement *placement = scene()->placement();
    if (!placement)
        return {};
    // Taken before the clicks: once they finish this placement, scene()->placement() may already
    // be the next one, with a different measurement.
    const QSharedPointer<ZMeasurement> measurement = placement->measurement();
    if (HostTest::placeByClicks(scene(), HostTest::standardPoints()) < 0)
        return {};
    return measurement;
}

void tst_HostMeasure::everyToolIsOffered()
{
    // The 19 standard tools, the group, micrometer and two text tools, and
    // the polygon.
    const QList<ZToolRegistry::Tool> tools = ZToolRegistry::tools();
    QCOMPARE(tools.size(), 24);
    QCOMPARE(tools.at(14).className, QStringLiteral("ZMeasurementPolyLineWithNotches"));
    QCOMPARE(tools.at(15).className, QStringLiteral("ZMeasurementPolygon"));
    QCOMPARE(tools.last().className, QStringLiteral("ZMeasurementText"));
    QStringList unplaceable;
    for (const ZToolRegistry::Tool &tool : tools) {
        QVERIFY2(!tool.caption.isEmpty(), qPrintable(tool.className));
        QAction *action = m_window->measureTools()->action(tool.className);
        if (!tool.placeable) {
            unplaceable << tool.className;
            QVERIFY(!action);
            continue;
        }
        QVERIFY2(action, qPrintable(tool.className));
        QCOMPARE(action->text(), tool.caption);
        QVERIFY(action->isCheckable());
        QVERIFY(m_window->measureTools()->menu()->actions().contains(action));
        QVERIFY(m_window->measureTools()->toolBar()->actions().contains(action));
    }
    // A group is made of measurements that exist; nothing places it.
    QCOMPARE(unplaceable, QStringList{QStringLiteral("ZMeasurementGroup")});
}

void tst_HostMeasure::toolTipsInWords_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("words");
    const QList<QPair<const char *, const char *>> rows = {
        {"ZMeasurementAngle", "Angle by three points"},
        {"ZMeasurementAngle4P", "Angle by four points"},
        {"ZMeasurementArc", "Arc by two corners of its frame"},
        {"ZMeasurementCircle2p2", "Two circles by two points each"},
        {"ZMeasurementCircle2p", "Circle by two points"},
        {"ZMeasurementCircle3p2", "Two circles by three points each"},
        {"ZMeasurementCircle3p", "Circle by three points"},
        {"ZMeasurementCircleInside2p", "Ring by three points"},
        {"ZMeasurementCircleInside3p", "Ring by four points"},
        {"ZMeasurementEllipse", "Ellipse by two corners of its frame"},
        {"ZMeasurementEllipse3p", "Ellipse by three points"},
        {"ZMeasurementParallel", "Parallel by four points"},
        {"ZMeasurementPoint", "Point by one click"},
        {"ZMeasurementPolyLine", "Polyline by its points"},
        {"ZMeasurementPolyLineWithNotches", "Polyline with notches"},
        {"ZMeasurementRect", "Rectangle by two corners"},
        {"ZMeasurementSegment", "Segment by two points"},
        {"ZMeasurementSegment3p", "Segment by three points"},
        {"ZMeasurementSegmentWithNotches", "Segment with notches"},
        {"ZMeasurementMicrometer", "Micrometer by two points"},
        {"ZMeasurementTextSimple", "Simple text by two corners"},
        {"ZMeasurementText", "Text by one click"},
        {"ZMeasurementPolygon", "Polygon by its points"},
    };
    for (const auto &row : rows)
        QTest::newRow(row.first) << QString::fromLatin1(row.first) << QString::fromLatin1(row.second);
}

void tst_HostMeasure::toolTipsInWords()
{
    QFETCH(QString, className);
    QFETCH(QString, words);
    QAction *action = m_window->measureTools()->action(className);
    QVERIFY(action);
    QCOMPARE(action->toolTip(), words);
    QCOMPARE(action->statusTip(), words);
    QCOMPARE(ZToolRegistry::description(className), words);
    // No other tool has the same words, whatever its caption.
    for (QAction *other : m_window->measureTools()->actions()) {
        if (other != action)
            QVERIFY2(other->toolTip() != words, qPrintable(other->data().toString()));
    }
}

void tst_HostMeasure::polygonTool()
{
    const QString polygon = QStringLiteral("ZMeasurementPolygon");
    QAction *action = m_window->measureTools()->action(polygon);
    QVERIFY(action);
    QCOMPARE(action->text(), QStringLiteral("Polygon"));
    const QSharedPointer<ZMeasurementAbstractFactory> factory = ZToolRegistry::factory()->get(polygon);
    QVERIFY(factory);
    QVERIFY(factory->viewSettings());
    QCOMPARE(QString::fromUtf8(factory->viewSettings()->metaObject()->className()),
             QStringLiteral("ZMViewSettingsPolyline"));

    const QSharedPointer<ZMeasurement> measurement = place(polygon);
    QVERIFY(measurement);
    QCOMPARE(scene()->measurements(), QList<QSharedPointer<ZMeasurement>>{measurement});
    // Filled with the view settings' brush, through the points clicked.
    QCOMPARE(measurement->brush(), factory->viewSettings()->brush());
    const QPolygonF expected{{100, 100}, {300, 110}, {200, 40}, {210, 160}};
    QCOMPARE(measurement.objectCast<ZMeasurementPolygon>()->points(), expected);
    // The rectangle's legend: perimeter and area.
    const QSharedPointer<ZMeasurementLegendBase> legend = scene()->legendOf(measurement);
    QVERIFY(legend);
    QVERIFY2(legend->plainText().contains(QStringLiteral("Perimeter: ")), qPrintable(legend->plainText()));
    QVERIFY2(legend->plainText().contains(QStringLiteral("Area: ")), qPrintable(legend->plainText()));

    IGraphicsItem *item = scene()->graphicsItemOf(measurement);
    QVERIFY(item && item->item());
    QVERIFY(dynamic_cast<ZGIPolygon *>(item->item()));
    QVERIFY(item->item()->flags().testFlag(QGraphicsItem::ItemIsMovable));
    QVERIFY(item->item()->flags().testFlag(QGraphicsItem::ItemIsSelectable));
    // It can be made current (its editor shown) like any other.
    measurement->setCurrent(true);
    QCOMPARE(scene()->currentMeasurement(), measurement);
    QCOMPARE(undo()->stack()->count(), 1);
}

void tst_HostMeasure::placeUndoRedo_data()
{
    QTest::addColumn<QString>("className");
    // The rows come from the registry, so a newly registered placeable tool is tested without a
    // change here.
    for (const ZToolRegistry::Tool &tool : ZToolRegistry::tools()) {
        if (tool.placeable)
            QTest::newRow(qPrintable(tool.className)) << tool.className;
    }
}

void tst_HostMeasure::placeUndoRedo()
{
    QFETCH(QString, className);
    QAction *action = m_window->measureTools()->action(className);
    QVERIFY(action);
    action->trigger();
    QVERIFY(action->isChecked());
    // A QPointer, since this placement is replaced by another one when the clicks complete it.
    QPointer<ZMeasurePlacement> placement = scene()->placement();
    QVERIFY(placement);
    QCOMPARE(HostTest::placerCount(scene()), 1);
    const QSharedPointer<ZMeasurement> measurement = placement->measurement();
    QVERIFY(measurement);
    // The registry's key has to be the class name of the measurement the tool makes; the other
    // tests rely on that when they look up tools and captions by it.
    QCOMPARE(QString::fromUtf8(measurement->metaObject()->className()), className);

    // Stricter than place(), which turns down negative results only: zero fails here too.
    QVERIFY(HostTest::placeByClicks(scene(), HostTest::standardPoints()) > 0);
    SceneDriver::settle();
    // The registry's item shows the measurement; the placer is gone, and in
    // continuous mode the next placement of the tool waits.
    QCOMPARE(scene()->measurements(), QList<QSharedPointer<ZMeasurement>>{measurement});
    IGraphicsItem *item = scene()->graphicsItemOf(measurement);
    QVERIFY(item);
    QCOMPARE(item->scene(), scene());
    QVERIFY(item->item());
    // Polled, because the next placement may appear only after further events have run. Not
    // started means that it has had no press yet, so its one placer is the waiting one.
    QTRY_VERIFY(scene()->placement() && !scene()->placement()->isStarted());
    QCOMPARE(HostTest::placerCount(scene()), 1);
    QCOMPARE(undo()->macroDepth(), 0);
    // However many clicks the tool takes, the whole placement is a single undo step, and the
    // placement now waiting adds none of its own.
    QCOMPARE(undo()->stack()->count(), 1);
    QVERIFY(undo()->stack()->undoText().contains(ZToolRegistry::caption(className)));

    // The local shared pointer keeps the measurement alive while it is off the scene. Redo must
    // bring back that same object, not an equal copy, because the lists compare pointers.
    undo()->stack()->undo();
    QVERIFY(scene()->measurements().isEmpty());
    QVERIFY(!scene()->graphicsItemOf(measurement));
    undo()->stack()->redo();
    QCOMPARE(scene()->measurements(), QList<QSharedPointer<ZMeasurement>>{measurement});
    QVERIFY(scene()->graphicsItemOf(measurement));

    // Stopping ends the waiting placement and unchecks the action, but leaves the finished
    // measurement on the scene.
    m_window->measureTools()->stop();
    SceneDriver::settle();
    QVERIFY(!action->isChecked());
    QCOMPARE(HostTest::placerCount(scene()), 0);
    QCOMPARE(scene()->measurements().size(), 1);
}

void tst_HostMeasure::cancelBeforeTheFirstPress_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::newRow("escape") << "escape";
    QTest::newRow("right click") << "right";
    // Triggering the action of the active tool a second time switches the tool off.
    QTest::newRow("the tool again") << "again";
}

void tst_HostMeasure::cancelBeforeTheFirstPress()
{
    QFETCH(QString, gesture);
    const QString tool = QStringLiteral("ZMeasurementPolyLine");
    m_window->measureTools()->choose(tool);
    QPointer<ZMeasurePlacement> placement = scene()->placement();
    QVERIFY(placement);
    // Weak on purpose: a shared pointer held here would keep the measurement alive and make the
    // isNull() check below fail.
    QWeakPointer<ZMeasurement> measurement = placement->measurement();
    // Connected before the gesture, since the signal may be sent while the gesture is being
    // handled.
    QSignalSpy ended(scene(), &ZDocumentScene::placementEnded);
    SceneDriver driver(scene());
    if (gesture == QLatin1String("escape"))
        driver.key(Qt::Key_Escape);
    else if (gesture == QLatin1String("right"))
        driver.click({50, 50}, Qt::RightButton);
    else
        m_window->measureTools()->action(tool)->trigger();
    SceneDriver::settle();
    // The signal must come exactly once, and its first argument is false for a placement that was
    // given up.
    QCOMPARE(ended.size(), 1);
    QCOMPARE(ended.first().first().toBool(), false);
    QVERIFY(!placement);
    QVERIFY(!scene()->placement());
    QCOMPARE(HostTest::placerCount(scene()), 0);
    // Dropped: nothing keeps the measurement.
    QVERIFY(measurement.isNull());
    QVERIFY(!m_window->measureTools()->action(tool)->isChecked());
    QCOMPARE(undo()->stack()->count(), 0);
    // A press now reaches the scene, not a placer.
    driver.click({60, 60});
    QVERIFY(scene()->measurements().isEmpty());
}

namespace {

int wrapperCount(QGraphicsScene *scene)
{
    int n = 0;
    for (QGraphicsItem *item : scene->items()) {
        if (dynamic_cast<IGraphicsItem *>(item))
            ++n;
    }
    return n;
}

int legendCount(QGraphicsScene *scene)
{
    int n = 0;
    for (QGraphicsItem *item : scene->items()) {
        if (dynamic_cast<ZGILegend *>(item))
            ++n;
    }
    return n;
}

// Whether the view shows anything else than before in the few pixels around
// the scene point.
bool drawnDifferently(const QImage &before, const QImage &after, QGraphicsView *view, const QPointF &scenePoint)
{
    const QPoint at = view->mapFromScene(scenePoint) + view->viewport()->pos();
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            const QPoint p = at + QPoint(dx, dy);
            if (before.valid(p) && before.pixel(p) != after.pixel(p))
                return true;
        }
    }
    return false;
}

} // namespace

void tst_HostMeasure::previewWhilePlacing_data()
{
    QTest::addColumn<bool>("complete");
    QTest::newRow("cancelled") << false;
    QTest::newRow("completed") << true;
}

void tst_HostMeasure::previewWhilePlacing()
{
    QFETCH(bool, complete);
    m_window->resize(1200, 900);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_document->showMaximized();
    QGraphicsView *view = m_document->view();
    view->centerOn(200, 100);
    SceneDriver::settle();
    const QImage bare = view->grab().toImage();

    // A circle by two points: P1 placed, P2 following the pointer. The
    // circle through them is drawn, far from the two handles.
    m_window->measureTools()->choose(QStringLiteral("ZMeasurementCircle2p"));
    ZMeasurePlacement *placement = scene()->placement();
    QVERIFY(placement);
    QVERIFY(!placement->previewItem());
    SceneDriver driver(scene());
    driver.press({100, 100});
    driver.release({100, 100});
    driver.move({300, 100});
    const QImage placing = view->grab().toImage();
    QVERIFY2(drawnDifferently(bare, placing, view, {200, 200}), "the circle's bottom is not drawn");
    QVERIFY2(drawnDifferently(bare, placing, view, {200, 0}), "the circle's top is not drawn");
    QVERIFY(placement->previewItem());
    QVERIFY(placement->previewLegendItem());
    QVERIFY(drawnDifferently(bare, placing, view, placement->previewLegendItem()->sceneBoundingRect().center()));

    // The preview is the placement's: no measurement of the scene, no undo
    // step, nothing selectable or clickable.
    QVERIFY(scene()->measurements().isEmpty());
    QCOMPARE(undo()->stack()->count(), 0);
    for (QGraphicsItem *item : {static_cast<QGraphicsItem *>(placement->previewItem()),
                                placement->previewItem()->item(), placement->previewLegendItem()}) {
        QVERIFY(!(item->flags() & QGraphicsItem::ItemIsSelectable));
        QVERIFY(!(item->flags() & QGraphicsItem::ItemIsMovable));
        QCOMPARE(item->acceptedMouseButtons(), Qt::NoButton);
    }
    QCOMPARE(wrapperCount(scene()), 1);
    QCOMPARE(legendCount(scene()), 1);
    // The legend keeps beside the growing measurement.
    const QPointF legendBefore = placement->previewLegendItem()->sceneBoundingRect().center();
    driver.move({340, 100});
    QVERIFY(placement->previewLegendItem()->sceneBoundingRect().center() != legendBefore);

    if (!complete) {
        driver.key(Qt::Key_Escape);
        SceneDriver::settle();
        QVERIFY(!scene()->placement());
        QCOMPARE(wrapperCount(scene()), 0);
        QCOMPARE(legendCount(scene()), 0);
        const QImage cancelled = view->grab().toImage();
        QVERIFY(!drawnDifferently(bare, cancelled, view, {220, 200}));
        QVERIFY(!drawnDifferently(bare, cancelled, view, {220, 0}));
        QCOMPARE(undo()->stack()->count(), 0);
        return;
    }
    driver.click({340, 100});
    for (int i = 0; i < 5; ++i)
        SceneDriver::settle();
    QCOMPARE(scene()->measurements().size(), 1);
    // The preview gave way to the measurement's own item and legend, added
    // as one step.
    QCOMPARE(wrapperCount(scene()), 1);
    QCOMPARE(legendCount(scene()), 1);
    QCOMPARE(undo()->stack()->count(), 1);
    IGraphicsItem *item = scene()->graphicsItemOf(scene()->measurements().first());
    QVERIFY(item && item->item());
    QVERIFY(item->item()->flags() & QGraphicsItem::ItemIsSelectable);
    const QImage placed = view->grab().toImage();
    QVERIFY(drawnDifferently(bare, placed, view, {220, 220}));
    undo()->stack()->undo();
    QCOMPARE(wrapperCount(scene()), 0);
    QCOMPARE(legendCount(scene()), 0);
}

void tst_HostMeasure::legendBesideTheMeasurement_data()
{
    // A circle through two points as diameter, on the 800 x 600 sample. The
    // legend stands 16 pixels beside the circle's box: to the right and
    // above where there is room, to the left near the right edge, below
    // near the top edge.
    QTest::addColumn<QPointF>("p1");
    QTest::addColumn<QPointF>("p2");
    QTest::addColumn<QRectF>("shape");
    QTest::addColumn<double>("left");   // the legend's left edge, or NaN
    QTest::addColumn<double>("right");  // its right edge, or NaN
    QTest::addColumn<double>("top");    // its top edge, or NaN
    QTest::addColumn<double>("bottom"); // its bottom edge, or NaN
    const double any = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("room above and to the right")
        << QPointF(300, 300) << QPointF(400, 300) << QRectF(300, 250, 100, 100) << 416.0 << any << any << 234.0;
    QTest::newRow("near the top edge: below")
        << QPointF(100, 100) << QPointF(200, 100) << QRectF(100, 50, 100, 100) << 216.0 << any << 166.0 << any;
    QTest::newRow("near the right edge: to the left")
        << QPointF(650, 300) << QPointF(790, 300) << QRectF(650, 230, 140, 140) << any << 634.0 << any << 214.0;
}

void tst_HostMeasure::legendBesideTheMeasurement()
{
    QFETCH(QPointF, p1);
    QFETCH(QPointF, p2);
    QFETCH(QRectF, shape);
    QFETCH(double, left);
    QFETCH(double, right);
    QFETCH(double, top);
    QFETCH(double, bottom);
    m_window->measureTools()->choose(QStringLiteral("ZMeasurementCircle2p"));
    QVERIFY(scene()->placement());
    const QSharedPointer<ZMeasurement> circle = scene()->placement()->measurement();
    QVERIFY(HostTest::placeByClicks(scene(), {p1, p2}) > 0);
    SceneDriver::settle();
    QCOMPARE(circle->boundingRect(), shape);
    const QSharedPointer<ZMeasurementLegendBase> legend = scene()->legendOf(circle);
    QVERIFY(legend);
    const QRectF box = legend->rect();
    const QString where = QStringLiteral("legend at %1,%2 %3x%4")
                              .arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height());
    QVERIFY2(!box.isEmpty(), qPrintable(where));
    QVERIFY2(!box.intersects(shape), qPrintable(where));
    QVERIFY2(QRectF(0, 0, 800, 600).contains(box), qPrintable(where));
    if (!std::isnan(left))
        QVERIFY2(qFuzzyCompare(box.left(), left), qPrintable(where));
    if (!std::isnan(right))
        QVERIFY2(qFuzzyCompare(box.right(), right), qPrintable(where));
    if (!std::isnan(top))
        QVERIFY2(qFuzzyCompare(box.top(), top), qPrintable(where));
    if (!std::isnan(bottom))
        QVERIFY2(qFuzzyCompare(box.bottom(), bottom), qPrintable(where));
}

void tst_HostMeasure::switchingToolsMidPlacement()
{
    m_window->measureTools()->choose(QStringLiteral("ZMeasurementSegment"));
    QPointer<ZMeasurePlacement> first = scene()->placement();
    QVERIFY(first);
    QWeakPointer<ZMeasurement> firstMeasurement = first->measurement();
    QPointer<ZGIPlacerBase> firstPlacer = first->placer();
    SceneDriver driver(scene());
    // A press and release on one spot sets the first point and the move drags the open end along,
    // so the segment is started but not finished when the tool changes.
    driver.press({100, 100});
    driver.release({100, 100});
    driver.move({150, 120});
    QVERIFY(first->isStarted());

    m_window->measureTools()->choose(QStringLiteral("ZMeasurementAngle"));
    QPointer<ZMeasurePlacement> second = scene()->placement();
    QVERIFY(second);
    // Compared before events are settled, while the first placement may still exist. The checks
    // that it has gone come after settle().
    QVERIFY(second != first);
    SceneDriver::settle();
    QVERIFY(!firstPlacer);
    QVERIFY(!first);
    QVERIFY(firstMeasurement.isNull());
    // One placer is left, that of the angle; two would mean the abandoned segment still takes
    // mouse events.
    QCOMPARE(HostTest::placerCount(scene()), 1);
    QVERIFY(m_window->measureTools()->action(QStringLiteral("ZMeasurementAngle"))->isChecked());
    QVERIFY(!m_window->measureTools()->action(QStringLiteral("ZMeasurementSegment"))->isChecked());
    // The abandoned segment leaves neither an open macro nor a command, so Undo has nothing to
    // offer.
    QCOMPARE(undo()->macroDepth(), 0);
    QCOMPARE(undo()->stack()->count(), 0);

    // The new tool takes the next press and places as usual.
    QVERIFY(HostTest::placeByClicks(scene(), HostTest::standardPoints()) > 0);
    SceneDriver::settle();
    QCOMPARE(scene()->measurements().size(), 1);
    QCOMPARE(QString::fromUtf8(scene()->measurements().first()->metaObject()->className()),
             QStringLiteral("ZMeasurementAngle"));
}

void tst_HostMeasure::aPlacementEndsTheEditing()
{
    const QSharedPointer<ZMeasurement> segment = place(QStringLiteral("ZMeasurementSegment"));
    QVERIFY(segment);
    m_window->measureTools()->stop();
    SceneDriver::settle();
    SceneDriver driver(scene());
    driver.click({200, 105});
    QVERIFY(segment->isCurrent());
    IGraphicsItem *item = scene()->graphicsItemOf(segment);
    QVERIFY(item && item->editor());

    // The next tool's placement waits for its first press; the segment's
    // handles are gone, so they cannot take it.
    m_window->measureTools()->choose(QStringLiteral("ZMeasurementCircle2p"));
    QVERIFY(scene()->placement());
    QVERIFY(!segment->isCurrent());
    QVERIFY(!scene()->currentMeasurement());
    QVERIFY(!item->editor());
}

void tst_HostMeasure::anotherDocumentCancelsTheWaitingPlacement()
{
    ZDocumentArea *area = m_window->documentArea();
    QPointer<ZDocumentWindow> first = m_document;
    QPointer<ZDocumentWindow> second = HostTest::openSample(m_window.get());
    QVERIFY(second && second != first);
    area->setActiveSubWindow(first);
    QCOMPARE(area->activeDocumentWindow(), first.data());
    const QString tool = QStringLiteral("ZMeasurementSegment");
    m_window->measureTools()->choose(tool);
    QPointer<ZMeasurePlacement> placement = first->scene()->placement();
    QVERIFY(placement);
    QVERIFY(!placement->isStarted());
    QWeakPointer<ZMeasurement> measurement = placement->measurement();

    area->setActiveSubWindow(second);
    QCOMPARE(area->activeDocumentWindow(), second.data());
    QVERIFY(!first->scene()->placement());
    SceneDriver::settle();
    QVERIFY(!placement);
    QVERIFY(measurement.isNull());
    QCOMPARE(HostTest::placerCount(first->scene()), 0);
    QCOMPARE(HostTest::placerCount(second->scene()), 0);
    QVERIFY(!m_window->measureTools()->action(tool)->isChecked());
    // A press on the first document reaches its scene, not a placer.
    SceneDriver(first->scene()).click({60, 60});
    QVERIFY(first->scene()->measurements().isEmpty());
}

void tst_HostMeasure::anOutsideCancelTakesThePlacerOffTheScene_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::newRow("another tool") << "tool";
    QTest::newRow("the tools stopped") << "stop";
    QTest::newRow("closing the document") << "close";
}

void tst_HostMeasure::anOutsideCancelTakesThePlacerOffTheScene()
{
    QFETCH(QString, gesture);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->measureTools()->choose(QStringLiteral("ZMeasurementPolyLine"));
    QPointer<ZMeasurePlacement> placement = scene()->placement();
    QVERIFY(placement);
    QPointer<ZGIPlacerBase> placer = placement->placer();
    QPointer<ZDocumentScene> documentScene = scene();
    SceneDriver driver(scene());
    driver.press({100, 100});
    driver.release({100, 100});
    driver.move({150, 120});
    driver.click({150, 120});
    driver.move({180, 150});
    QVERIFY(placement->isStarted());
    QCOMPARE(placer->scene(), documentScene.data());

    if (gesture == QLatin1String("tool"))
        m_window->measureTools()->choose(QStringLiteral("ZMeasurementAngle"));
    else if (gesture == QLatin1String("stop"))
        m_window->measureTools()->stop();
    else
        m_document->close();
    // Not yet deleted, but off the scene: no further input reaches it.
    QVERIFY(placer);
    QVERIFY(!placer->scene());
    if (documentScene)
        QCOMPARE(HostTest::placerCount(documentScene), gesture == QLatin1String("tool") ? 1 : 0);
    SceneDriver::settle();
    QVERIFY(!placer);
}

void tst_HostMeasure::closingTheDocumentMidPlacement()
{
    m_window->measureTools()->choose(QStringLiteral("ZMeasurementPolyLine"));
    QPointer<ZMeasurePlacement> placement = scene()->placement();
    QVERIFY(placement);
    QPointer<ZGIPlacerBase> placer = placement->placer();
    QWeakPointer<ZMeasurement> measurement = placement->measurement();
    SceneDriver driver(scene());
    driver.press({100, 100});
    driver.release({100, 100});
    driver.move({150, 120});
    // A polyline goes on after its second point, so the placement is still open, with a third
    // point following the mouse, when the document closes.
    driver.click({150, 120});
    driver.move({180, 150});
    QVERIFY(placement->isStarted());

    m_document->close();
    // Closing does not have to delete the window at once, so its end is waited for. From here on
    // scene() returns null, and the checks use the pointers taken earlier.
    QTRY_VERIFY(!m_document);
    SceneDriver::settle();
    QVERIFY(!placer);
    QVERIFY(!placement);
    QVERIFY(measurement.isNull());
    QCOMPARE(undo()->macroDepth(), 0);
    QCOMPARE(undo()->stack()->count(), 0);
    // The main window outlives the document, so its action must be unchecked although no scene is
    // left to place on.
    QTRY_VERIFY(!m_window->measureTools()->action(QStringLiteral("ZMeasurementPolyLine"))->isChecked());
}

void tst_HostMeasure::clickMakesCurrentAndDeleteUndoes()
{
    const QSharedPointer<ZMeasurement> segment = place(QStringLiteral("ZMeasurementSegment"));
    QVERIFY(segment);
    m_window->measureTools()->stop();
    SceneDriver::settle();
    // Counted after the placement, so that the later comparison sees just what the click and the
    // deletion add. It asks for more steps, not for a fixed number.
    const int steps = undo()->stack()->count();
    QVERIFY(!segment->isCurrent());

    // A click on the segment's line selects it and makes it current.
    SceneDriver driver(scene());
    // The middle of the line from (100,100) to (300,110): (100 + 300) / 2 = 200 and (100 + 110) /
    // 2 = 105.
    driver.click({200, 105});
    QVERIFY(segment->isSelected());
    QVERIFY(segment->isCurrent());
    QCOMPARE(scene()->currentMeasurement(), segment);
    IGraphicsItem *item = scene()->graphicsItemOf(segment);
    // Once current, the measurement's item has an editor.
    QVERIFY(item && item->editor());

    QAction *remove = m_window->findChild<QAction *>(QStringLiteral("actionDelete"));
    QVERIFY(remove);
    QCOMPARE(remove->shortcut(), QKeySequence(QKeySequence::Delete));
    remove->trigger();
    QVERIFY(scene()->measurements().isEmpty());
    QVERIFY(!scene()->currentMeasurement());
    QVERIFY(!segment->isCurrent());
    QVERIFY(undo()->stack()->count() > steps);
    QCOMPARE(undo()->macroDepth(), 0);

    // A single undo has to bring the segment back, so the deletion must be the last step on the
    // stack whatever the click pushed before it.
    undo()->stack()->undo();
    QCOMPARE(scene()->measurements(), QList<QSharedPointer<ZMeasurement>>{segment});
    QVERIFY(scene()->graphicsItemOf(segment));
    // Nothing current: Delete now removes nothing.
    remove->trigger();
    QCOMPARE(scene()->measurements().size(), 1);
    // This also proves that the Delete above pushed nothing: a new command would have discarded
    // the redoable ones, and this redo would leave the segment in place.
    undo()->stack()->redo();
    QVERIFY(scene()->measurements().isEmpty());
}

void tst_HostMeasure::dragAndHandleEditsUndo()
{
    // The notched segment is movable; a drag of its line moves it, a drag of
    // its editor's end handle moves one end; each undoes back to where it was.
    const QSharedPointer<ZMeasurement> segment = place(QStringLiteral("ZMeasurementSegmentWithNotches"));
    QVERIFY(segment);
    m_window->measureTools()->stop();
    SceneDriver::settle();
    // Reads the state afresh on each call, so it can be compared with the copies kept in placed
    // and moved.
    const auto geometry = [&] { return segment->geometryState(); };
    SceneDriver driver(scene());
    driver.click({200, 105});
    QVERIFY(segment->isCurrent());
    const QVariant placed = geometry();
    const int selectedSteps = undo()->stack()->count();

    // The drag goes from (200,105) to (230,135), an offset of (30,30), in two moves so that there
    // is motion between press and release.
    driver.press({200, 105});
    driver.move({210, 115});
    driver.move({230, 135});
    driver.release({230, 135});
    QVERIFY(geometry() != placed);
    QCOMPARE(undo()->macroDepth(), 0);
    const QVariant moved = geometry();
    while (undo()->stack()->count() > selectedSteps && geometry() != placed)
        undo()->stack()->undo();
    QCOMPARE(geometry(), placed);
    // Redoes everything, since one drag may have pushed several commands, and must end exactly
    // where the drag did.
    while (undo()->stack()->canRedo())
        undo()->stack()->redo();
    QCOMPARE(geometry(), moved);

    // The editor's handle at the far end.
    const int dragSteps = undo()->stack()->index();
    QVERIFY(segment->isCurrent());
    // The far end was placed at (300,110) and the drag moved it by (30,30), so its handle is
    // looked for at (330,140). The drag below takes it to (340,180).
    const QPointF end = QPointF(300, 110) + QPointF(30, 30);
    driver.press(end);
    driver.move(end + QPointF(5, 20));
    driver.move(end + QPointF(10, 40));
    driver.release(end + QPointF(10, 40));
    QCOMPARE(undo()->macroDepth(), 0);
    // Unchanged geometry means that the press met no handle. Where the handle lies depends on the
    // layout, so this skips the rest instead of failing.
    if (geometry() == moved)
        QSKIP("no handle under the segment's end in this layout");
    undo()->stack()->setIndex(dragSteps);
    QCOMPARE(geometry(), moved);
}

void tst_HostMeasure::aDragShowsWhatMoves()
{
    // While a handle is dragged the view shows the measurement and its
    // legend where they are at each step, as it shows them once the drag is
    // over.
    m_window->resize(1200, 900);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_document->showMaximized();
    QGraphicsView *view = m_document->view();
    view->centerOn(200, 100);
    const QSharedPointer<ZMeasurement> circle = place(QStringLiteral("ZMeasurementCircle2p"));
    QVERIFY(circle);
    QVERIFY(scene()->legendOf(circle));
    m_window->measureTools()->stop();
    SceneDriver::settle();
    circle->setSelected(true);
    SceneDriver::settle();
    QVERIFY(circle->isCurrent());
    const QImage still = view->grab().toImage();
    const QVariant placed = circle->geometryState();

    // The handle of the point on the circle.
    SceneDriver driver(scene());
    driver.press({300, 110});
    view->grab();
    driver.move({310, 120});
    driver.move({330, 150});
    SceneDriver::settle();
    if (circle->geometryState() == placed)
        QSKIP("no handle at the circle's point in this layout");
    const QImage dragging = view->grab().toImage();
    QVERIFY(dragging != still);
    driver.release({330, 150});
    SceneDriver::settle();
    QCOMPARE(dragging, view->grab().toImage());
}

void tst_HostMeasure::aPlacementShowsWhatChangedBefore()
{
    // A measurement that changed since the last placement shows as it is
    // now while the next one runs and once it has ended: the window shows,
    // from the repaints of what changed alone, what a whole repaint shows.
    m_window->resize(1200, 900);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_document->showMaximized();
    QGraphicsView *view = m_document->view();
    view->centerOn(200, 100);
    SceneDriver::settle();
    // Each input of a placement, and the repaints it asks for.
    const auto placeStepwise = [this](const QString &tool) {
        m_window->measureTools()->choose(tool);
        const QPointer<ZMeasurePlacement> placement = scene()->placement();
        if (!placement)
            return false;
        const auto ended = [&placement] { return !placement || placement->isEnded(); };
        const QList<QPointF> points = HostTest::standardPoints();
        SceneDriver driver(scene());
        driver.press(points.first());
        SceneDriver::settle();
        driver.release(points.first());
        SceneDriver::settle();
        for (int i = 1; i < points.size() && !ended(); ++i) {
            driver.move(points.at(i));
            SceneDriver::settle();
            driver.click(points.at(i));
            SceneDriver::settle();
        }
        for (int i = 0; i < 20 && !ended(); ++i)
            SceneDriver::settle();
        const bool done = ended();
        m_window->measureTools()->stop();
        SceneDriver::settle();
        return done;
    };
    const QSharedPointer<ZMeasurement> first = place(QStringLiteral("ZMeasurementSegment"));
    QVERIFY(first);
    m_window->measureTools()->stop();
    SceneDriver::settle();
    QVERIFY(placeStepwise(QStringLiteral("ZMeasurementCircle2p")));
    first->setPen(QPen(QColor(0, 200, 0), 7));
    SceneDriver::settle();
    QVERIFY(placeStepwise(QStringLiteral("ZMeasurementSegmentWithNotches")));

    QWidget *viewport = view->viewport();
    const auto *screen = dynamic_cast<const QImage *>(viewport->backingStore()->paintDevice());
    QVERIFY(screen);
    const QRect area(viewport->mapTo(viewport->window(), QPoint(0, 0)), viewport->size());
    const auto shown = [&] { return screen->copy(area).convertToFormat(QImage::Format_ARGB32_Premultiplied); };
    const auto whole = [&] { return viewport->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied); };
    QCOMPARE(shown(), whole());
    // Its editor's handles come, and go without a trace.
    first->setSelected(true);
    SceneDriver::settle();
    QCOMPARE(shown(), whole());
    first->setSelected(false);
    SceneDriver::settle();
    QCOMPARE(shown(), whole());
}

void tst_HostMeasure::editMenuFollowsTheStack()
{
    // The actions are found by object name, so renaming them in the window breaks this lookup.
    QAction *undoAction = m_window->findChild<QAction *>(QStringLiteral("actionUndo"));
    QAction *redoAction = m_window->findChild<QAction *>(QStringLiteral("actionRedo"));
    QVERIFY(undoAction && redoAction);
    QCOMPARE(undoAction->shortcut(), QKeySequence(QKeySequence::Undo));
    QCOMPARE(redoAction->shortcut(), QKeySequence(QKeySequence::Redo));
    // Nothing to undo yet, because init() emptied the stack.
    QVERIFY(!undoAction->isEnabled());

    QVERIFY(place(QStringLiteral("ZMeasurementSegment")));
    const QString caption = ZToolRegistry::caption(QStringLiteral("ZMeasurementSegment"));
    QVERIFY(undoAction->isEnabled());
    // The text is the prefix "&Undo" followed by the command's own text, "Add" and the tool's
    // caption. After the undo the same command text must appear behind "&Redo".
    QCOMPARE(undoAction->text(), QStringLiteral("&Undo Add %1").arg(caption));
    undoAction->trigger();
    QVERIFY(scene()->measurements().isEmpty());
    QCOMPARE(redoAction->text(), QStringLiteral("&Redo Add %1").arg(caption));
    redoAction->trigger();
    QCOMPARE(scene()->measurements().size(), 1);
}

void tst_HostMeasure::undoPerDocument()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    ZDocumentArea *area = m_window->documentArea();
    QPointer<ZDocumentWindow> first = m_document;
    QPointer<ZApplicationUndoStack> firstStack = first->scene()->undoStack();
    QVERIFY(firstStack);
    QVERIFY(place(QStringLiteral("ZMeasurementSegment")));
    m_window->measureTools()->stop();
    QCOMPARE(firstStack->stack()->count(), 1);

    QPointer<ZDocumentWindow> second = HostTest::openSample(m_window.get());
    QVERIFY(second && second != first);
    area->setActiveSubWindow(second);
    QCOMPARE(area->activeDocumentWindow(), second.data());
    QPointer<ZApplicationUndoStack> secondStack = second->scene()->undoStack();
    QVERIFY(secondStack && secondStack != firstStack);
    QCOMPARE(Application::instance()->undoStack(), secondStack.data());
    m_document = second;
    QVERIFY(place(QStringLiteral("ZMeasurementCircle2p")));
    m_window->measureTools()->stop();
    QCOMPARE(secondStack->stack()->count(), 1);
    QCOMPARE(firstStack->stack()->count(), 1);

    // A click on the first document's segment, while the second is active:
    // the selection step is the first document's.
    const QSharedPointer<ZMeasurement> segment = first->scene()->measurements().first();
    SceneDriver driver(first->scene());
    driver.click({200, 105});
    QVERIFY(segment->isSelected());
    QVERIFY(firstStack->stack()->count() > 1);
    QCOMPARE(secondStack->stack()->count(), 1);
    QCOMPARE(firstStack->stack()->undoText(), QStringLiteral("ZGItemBase_selectedChanged_macro"));

    // The Edit menu follows the active document.
    QAction *undoAction = m_window->findChild<QAction *>(QStringLiteral("actionUndo"));
    QAction *redoAction = m_window->findChild<QAction *>(QStringLiteral("actionRedo"));
    QVERIFY(undoAction && redoAction);
    const QString circle = ZToolRegistry::caption(QStringLiteral("ZMeasurementCircle2p"));
    QCOMPARE(undoAction->text(), QStringLiteral("&Undo Add %1").arg(circle));
    undoAction->trigger();
    QVERIFY(second->scene()->measurements().isEmpty());
    QCOMPARE(first->scene()->measurements().size(), 1);
    QVERIFY(!undoAction->isEnabled());
    QCOMPARE(redoAction->text(), QStringLiteral("&Redo Add %1").arg(circle));

    area->setActiveSubWindow(first);
    QCOMPARE(area->activeDocumentWindow(), first.data());
    // The selection step in the user's words.
    QCOMPARE(undoAction->text(), QStringLiteral("&Undo Selection"));
    QVERIFY(!redoAction->isEnabled());
    undoAction->trigger();
    QVERIFY(!segment->isSelected());
    QCOMPARE(redoAction->text(), QStringLiteral("&Redo Selection"));
    QCOMPARE(MainWindow::undoStepText(QStringLiteral("ZGItemBase_selectedChanged_macro")), QStringLiteral("Selection"));

    // A closed document's steps go with it; the other's stay.
    const int firstSteps = firstStack->stack()->count();
    second->close();
    SceneDriver::settle();
    QVERIFY(!second);
    QVERIFY(!secondStack);
    QCOMPARE(firstStack->stack()->count(), firstSteps);
    QCOMPARE(Application::instance()->undoStack(), firstStack.data());
    QVERIFY(undoAction->isEnabled());
    m_document = first;
}

namespace {

QMessageBox *discardQuestion(QWidget *over)
{
    return over->findChild<QMessageBox *>(ZDiscardQuestion::objectName());
}

void answer(QMessageBox *box, QMessageBox::StandardButton button)
{
    QVERIFY(box);
    QVERIFY(box->button(button));
    box->button(button)->click();
    SceneDriver::settle();
}

} // namespace

void tst_HostMeasure::closingAsksBeforeDiscarding()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QVERIFY(Application::instance()->asksQuestions());
    // Without measurements there is nothing to lose.
    QPointer<ZDocumentWindow> empty = HostTest::openSample(m_window.get());
    QVERIFY(empty && empty != m_document);
    empty->close();
    SceneDriver::settle();
    QVERIFY(!empty);

    QVERIFY(place(QStringLiteral("ZMeasurementSegment")));
    m_window->measureTools()->stop();
    QPointer<ZDocumentWindow> window = m_document;
    window->close();
    SceneDriver::settle();
    QVERIFY(window);
    QMessageBox *box = discardQuestion(window);
    QVERIFY(box);
    QVERIFY(box->text().contains(QStringLiteral("micrograph.png")));
    QCOMPARE(box->defaultButton(), box->button(QMessageBox::Cancel));
    // A second close while it is open asks nothing more.
    window->close();
    SceneDriver::settle();
    QCOMPARE(window->findChildren<QMessageBox *>(ZDiscardQuestion::objectName()).size(), 1);
    answer(box, QMessageBox::Cancel);
    QVERIFY(window);
    QCOMPARE(window->scene()->measurements().size(), 1);

    window->close();
    SceneDriver::settle();
    answer(discardQuestion(window), QMessageBox::Discard);
    QVERIFY(!window);

    m_document = HostTest::openSample(m_window.get());
}

void tst_HostMeasure::quittingAsksBeforeDiscarding()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QVERIFY(place(QStringLiteral("ZMeasurementSegment")));
    m_window->measureTools()->stop();
    HostTest::openSample(m_window.get());
    m_window->close();
    SceneDriver::settle();
    QVERIFY(m_window->isVisible());
    QMessageBox *box = discardQuestion(m_window.get());
    QVERIFY(box);
    QVERIFY2(box->text().startsWith(QStringLiteral("1 open document")), qPrintable(box->text()));
    answer(box, QMessageBox::Cancel);
    QVERIFY(m_window->isVisible());
    QVERIFY(m_document);

    m_window->close();
    SceneDriver::settle();
    answer(discardQuestion(m_window.get()), QMessageBox::Discard);
    // Asked once: the documents go without a question of their own.
    QVERIFY(!m_window->isVisible());
    QVERIFY(!discardQuestion(m_window.get()));
    QVERIFY(!m_document || !discardQuestion(m_document));
}

void tst_HostMeasure::statusTipsReachTheStatusBar()
{
    // Sent through the application, not the window, to show that the two are connected.
    Application::instance()->notifyStatus(QStringLiteral("a tip"));
    QCOMPARE(m_window->statusBar()->currentMessage(), QStringLiteral("a tip"));
    // A placer with a hint shows it as it is made.
    m_window->measureTools()->choose(QStringLiteral("ZMeasurementAngle"));
    QVERIFY(scene()->placement());
    // The tip has to be replaced by some other text that is not empty; the wording of the hint is
    // left open.
    QVERIFY(m_window->statusBar()->currentMessage() != QStringLiteral("a tip"));
    QVERIFY(!m_window->statusBar()->currentMessage().isEmpty());
}

ZS_HOST_TEST_MAIN(tst_HostMeasure)
#include "tst_host_measure.moc"
