#include "ZTestApplication.h"

#include <GraphicsItem.h>
#include <ISceneInterface.h>
#include <ZGILegend.h>
#include <ZGISegment.h>
#include <ZGISegment3p.h>
#include <ZGISegmentWithNotches.h>
#include <ZGIText.h>
#include <ZGITextSimple.h>

#include <ZApplicationUndoStack.h>
#include <ZMCommands.h>
#include <ZMeasurementLegendBase.h>
#include <ZMeasurementSegment.h>
#include <ZMeasurementSegment3p.h>
#include <ZMeasurementSegmentWithNotches.h>
#include <ZMeasurementText.h>
#include <ZMeasurementTextSimple.h>

#include <QtGui/QUndoStack>
#include <QtTest/QTest>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsSceneMouseEvent>
#include <QtWidgets/QGraphicsView>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace {

const QString selectionMacro = QStringLiteral("ZGItemBase_selectedChanged_macro");

class Scene : public QGraphicsScene, public ISceneInterface
{
};

QSharedPointer<ZMeasurementSegment> makeSegment(const QLineF &line)
{
    auto m = QSharedPointer<ZMeasurementSegment>::create();
    m->setLine(line);
    m->setPen(QPen(Qt::red, 2));
    return m;
}

// A segment item as the tool factories make it: selectable and movable.
ZGISegment *makeItem(const QSharedPointer<ZMeasurementSegment> &m)
{
    auto item = new ZGISegment(m);
    item->setFlag(QGraphicsItem::ItemIsSelectable);
    item->setFlag(QGraphicsItem::ItemIsMovable);
    return item;
}

ZTestApplication *app()
{
    return ZTestApplication::instance();
}

// Log entries that arrived after the given count.
QStringList logSince(int from)
{
    return app()->log().mid(from);
}

void sendMove(QGraphicsScene &scene, QGraphicsItem *item, const QPointF &from, const QPointF &to)
{
    QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMouseMove);
    event.setButtons(Qt::LeftButton);
    event.setLastScenePos(from);
    event.setScenePos(to);
    event.setPos(item->mapFromScene(to));
    event.setLastPos(item->mapFromScene(from));
    scene.sendEvent(item, &event);
}

// A shown view over a scene, for mouse events that go the whole way through
// Qt: view, scene, grabber, item.
struct ViewFixture
{
    ViewFixture()
    {
        scene.setSceneRect(0, 0, 400, 300);
        view.setScene(&scene);
        view.setFrameShape(QFrame::NoFrame);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.resize(400, 300);
        view.show();
        ok = QTest::qWaitForWindowExposed(&view);
    }

    QPoint at(const QPointF &scenePoint) const { return view.mapFromScene(scenePoint); }
    void press(const QPointF &p) { QTest::mousePress(view.viewport(), Qt::LeftButton, {}, at(p)); }
    void release(const QPointF &p) { QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, at(p)); }
    void moveTo(const QPointF &p)
    {
        // QTest::mouseMove sends no buttons; a drag needs the left one held.
        QMouseEvent event(QEvent::MouseMove, at(p), view.viewport()->mapToGlobal(at(p)), Qt::NoButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view.viewport(), &event);
    }
    void click(const QPointF &p) { QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at(p)); }

    Scene scene;
    QGraphicsView view;
    bool ok = false;
};

} // namespace

class tst_ItemsBase : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void followsMeasurement_data();
    void followsMeasurement();
    void switchedOnAgainWaitsForNextChange();
    void boundsHaveRoomForSelection();
    void paintingStopsNearTheScene();
    void nonFiniteGeometryGivesEmptyFiniteBounds_data();
    void nonFiniteGeometryGivesEmptyFiniteBounds();

    void clickSelectsThroughUndo();
    void undoRedoOfSelectionOpensNoMacro();
    void selectingSelectedMeasurementPushesNothing();
    void itemForSelectedMeasurementTakesSelectionWithFlags();
    void hidingMeasurementPushesNoDeselection();

    void dragIsOneUndoStep();
    void moveEvent_data();
    void moveEvent();

    void sceneIndexStaysSoundAfterMoveDeselectDelete_data();
    void sceneIndexStaysSoundAfterMoveDeselectDelete();
};

void tst_ItemsBase::init()
{
    app()->reset();
}

void tst_ItemsBase::cleanup()
{
    app()->reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// What the item takes from each measurement signal, with its follow switch
// on and off.
void tst_ItemsBase::followsMeasurement_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("switchOn");

    for (const char *change : {"opacity", "zIndex", "visible", "selected"}) {
        QTest::addRow("%s followed", change) << QString::fromLatin1(change) << true;
        QTest::addRow("%s switched off", change) << QString::fromLatin1(change) << false;
    }
    QTest::newRow("line") << "line" << true;
    QTest::newRow("pen") << "pen" << true;
}

void tst_ItemsBase::followsMeasurement()
{
    QFETCH(QString, change);
    QFETCH(bool, switchOn);

    Scene scene;
    const auto m = makeSegment(QLineF(0, 0, 100, 0));
    ZGISegment *item = makeItem(m);
    scene.addItem(item);
    const QRectF oldBounds = item->boundingRect();

    if (change == "opacity") {
        item->setUseMeasurementOpacity(switchOn);
        m->setOpacity(0.25);
        QCOMPARE(item->opacity(), switchOn ? 0.25 : 1.0);
    } else if (change == "zIndex") {
        item->setUseMeasurementZValue(switchOn);
        m->setZIndex(7);
        QCOMPARE(item->zValue(), switchOn ? 7.0 : 0.0);
    } else if (change == "visible") {
        item->setUseMeasurementVisibility(switchOn);
        m->setVisible(false);
        QCOMPARE(item->isVisible(), !switchOn);
    } else if (change == "selected") {
        item->setUseMeasurementSelection(switchOn);
        m->setSelected(true);
        QCOMPARE(item->isSelected(), switchOn);
        // The halo's room comes with the followed selection only.
        QCOMPARE(item->boundingRect(), switchOn ? oldBounds.adjusted(-48, -48, 48, 48) : oldBounds);
    } else if (change == "line") {
        m->setLine(QLineF(10, 10, 50, 90));
        QPainterPath expected;
        expected.moveTo(10, 10);
        expected.lineTo(50, 90);
        QCOMPARE(item->path(), expected);
        QCOMPARE(item->boundingRect(), QRectF(10, 10, 40, 80).adjusted(-20, -20, 20, 20));
        QCOMPARE(item->endLines(), (QList<QLineF>{QLineF(50, 90, 10, 10), QLineF(10, 10, 50, 90)}));
    } else if (change == "pen") {
        const QPainterPath path = item->path();
        const QPen pen(Qt::blue, 5);
        m->setPen(pen);
        QCOMPARE(item->pen(), pen);
        QCOMPARE(item->path(), path);
    }
    // None of this is a change of the user's: nothing reaches the undo stack.
    QCOMPARE(app()->log(), QStringList());
}

void tst_ItemsBase::switchedOnAgainWaitsForNextChange()
{
    const auto m = makeSegment(QLineF(0, 0, 10, 0));
    std::unique_ptr<ZGISegment> item(makeItem(m));
    QVERIFY(item->useMeasurementOpacity() && item->useMeasurementZValue() && item->useMeasurementVisibility()
            && item->useMeasurementSelection());

    item->setUseMeasurementOpacity(false);
    QVERIFY(!item->useMeasurementOpacity());
    QVERIFY(item->useMeasurementVisibility());
    m->setOpacity(0.5);
    item->setUseMeasurementOpacity(true);
    item->setUseMeasurementOpacity(true);
    QCOMPARE(item->opacity(), 1.0);
    m->setOpacity(0.75);
    QCOMPARE(item->opacity(), 0.75);
    // One switch off again drops the one connection: nothing follows.
    item->setUseMeasurementOpacity(false);
    m->setOpacity(0.1);
    QCOMPARE(item->opacity(), 0.75);
}

void tst_ItemsBase::boundsHaveRoomForSelection()
{
    // Drawn from right to left: the measurement's rectangle is normalised.
    const auto m = makeSegment(QLineF(100, 50, 0, 0));
    std::unique_ptr<ZGISegment> item(makeItem(m));
    QCOMPARE(item->boundingRect(), QRectF(-20, -20, 140, 90));
    m->setSelected(true);
    QCOMPARE(item->boundingRect(), QRectF(-68, -68, 236, 186));
}

namespace {

bool finite(const QRectF &r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
}

} // namespace

// A shape reaching far beyond the scene is painted up to 1000 units around
// it and no further; within that limit everything is painted.
void tst_ItemsBase::paintingStopsNearTheScene()
{
    Scene scene;
    scene.setSceneRect(0, 0, 100, 100);
    const auto longOne = makeSegment(QLineF(-5000, 30, 5000, 30));
    longOne->setPen(QPen(Qt::red, 40));
    scene.addItem(makeItem(longOne));
    const auto inside = makeSegment(QLineF(-900, 70, 900, 70));
    inside->setPen(QPen(Qt::blue, 40));
    scene.addItem(makeItem(inside));

    // One pixel for every 10 scene units, from x -3000 to 3000.
    QImage image(600, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    scene.render(&painter, QRectF(image.rect()), QRectF(-3000, 0, 6000, 100), Qt::IgnoreAspectRatio);
    painter.end();
    auto at = [&image](double sceneX, double sceneY) {
        return image.pixelColor(int((sceneX + 3000) / 10), int(sceneY / 10));
    };
    QCOMPARE(at(-2000, 30), QColor(Qt::white));
    QCOMPARE(at(2500, 30), QColor(Qt::white));
    QCOMPARE(at(-950, 30), QColor(Qt::red));
    QCOMPARE(at(1050, 30), QColor(Qt::red));
    QCOMPARE(at(-850, 70), QColor(Qt::blue));
    QCOMPARE(at(850, 70), QColor(Qt::blue));
}

// Non-finite coordinates reach the items through their measurements (the
// model accepts them). Whatever an item makes of them, the bounds the scene
// index gets are finite, changed into them after indexing or built on them,
// selected or not.
struct Degenerate
{
    QGraphicsItem *item = nullptr;
    // Gives the item's measurement non-finite coordinates.
    std::function<void()> apply;
    QSharedPointer<ZMeasurement> measurement;
    // A legend's shape.
    QGraphicsItem *companion = nullptr;
};
Q_DECLARE_METATYPE(std::function<Degenerate()>)

void tst_ItemsBase::nonFiniteGeometryGivesEmptyFiniteBounds_data()
{
    using Make = std::function<Degenerate()>;
    QTest::addColumn<Make>("make");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();

    auto segment = [](const QLineF &line) {
        return Make([line] {
            auto m = makeSegment(QLineF(0, 0, 50, 50));
            return Degenerate{makeItem(m), [m, line] { m->setLine(line); }, m};
        });
    };
    QTest::newRow("segment, NaN end") << segment(QLineF(nan, 0, 50, 50));
    QTest::newRow("segment, infinite ends") << segment(QLineF(0, 0, inf, -inf));
    QTest::newRow("notched segment, NaN end") << Make([nan] {
        auto m = QSharedPointer<ZMeasurementSegmentWithNotches>::create();
        m->setLine(QLineF(0, 0, 50, 50));
        m->setBeginNotch(ZM::NotchShape(2));
        return Degenerate{new ZGISegmentWithNotches(m), [m, nan] { m->setLine(QLineF(0, nan, 50, 50)); }, m};
    });
    QTest::newRow("3p segment, infinite point") << Make([inf] {
        auto m = QSharedPointer<ZMeasurementSegment3p>::create();
        m->setP1(QPointF(0, 0));
        m->setP2(QPointF(50, 0));
        m->setP3(QPointF(0, 30));
        return Degenerate{new ZGISegment3p(m), [m, inf] { m->setP3(QPointF(inf, 30)); }, m};
    });
    QTest::newRow("text, NaN rectangle") << Make([nan] {
        auto m = QSharedPointer<ZMeasurementText>::create();
        m->setRect(QRectF(0, 0, 100, 40));
        m->setText(QStringLiteral("Area"));
        return Degenerate{new ZGIText(m), [m, nan] { m->setRect(QRectF(nan, 0, 100, nan)); }, m};
    });
    QTest::newRow("simple text, infinite rectangle") << Make([inf] {
        auto m = QSharedPointer<ZMeasurementTextSimple>::create();
        m->setRect(QRectF(0, 0, 100, 20));
        m->setText(QStringLiteral("12.5"));
        return Degenerate{new ZGITextSimple(m), [m, inf] { m->setRect(QRectF(0, -inf, inf, 20)); }, m};
    });
    QTest::newRow("simple text, turned by NaN about NaN") << Make([nan] {
        auto m = QSharedPointer<ZMeasurementTextSimple>::create();
        m->setRect(QRectF(0, 0, 100, 20));
        m->setText(QStringLiteral("12.5"));
        return Degenerate{new ZGITextSimple(m), [m, nan] {
                              m->setTransformOriginPoint(QPointF(nan, 0));
                              m->setAngle(nan);
                          },
                          m};
    });
    QTest::newRow("text, turned by NaN about NaN") << Make([nan] {
        auto m = QSharedPointer<ZMeasurementText>::create();
        m->setRect(QRectF(0, 0, 100, 40));
        m->setText(QStringLiteral("Area"));
        return Degenerate{new ZGIText(m), [m, nan] {
                              m->setTransformOriginPoint(QPointF(0, nan));
                              m->setAngle(nan);
                          },
                          m};
    });
    QTest::newRow("legend, NaN rectangle") << Make([nan] {
        auto shape = makeSegment(QLineF(0, 0, 60, 50));
        auto legend = QSharedPointer<ZMeasurementLegendBase>::create();
        legend->setParent(shape);
        legend->setRect(QRectF(70, 0, 60, 24));
        legend->setPlainText(QStringLiteral("L = %length%"));
        auto shapeItem = makeItem(shape);
        auto item = new ZGILegend(legend, shapeItem);
        return Degenerate{item, [legend, nan] { legend->setRect(QRectF(nan, nan, 60, 24)); }, legend, shapeItem};
    });
    QTest::newRow("legend, shape not finite") << Make([inf] {
        auto shape = makeSegment(QLineF(0, 0, 60, 50));
        auto legend = QSharedPointer<ZMeasurementLegendBase>::create();
        legend->setParent(shape);
        legend->setRect(QRectF(70, 0, 60, 24));
        legend->setPlainText(QStringLiteral("L = %length%"));
        auto shapeItem = makeItem(shape);
        auto item = new ZGILegend(legend, shapeItem);
        return Degenerate{item, [shape, inf] { shape->setLine(QLineF(inf, 0, 60, 50)); }, legend, shapeItem};
    });
}

void tst_ItemsBase::nonFiniteGeometryGivesEmptyFiniteBounds()
{
    using Make = std::function<Degenerate()>;
    QFETCH(Make, make);

    auto everyBoundFinite = [](QGraphicsScene &scene) {
        for (QGraphicsItem *each : scene.items()) {
            if (!finite(each->boundingRect()) || !finite(each->sceneBoundingRect()))
                return false;
        }
        return finite(scene.itemsBoundingRect());
    };
    for (const bool builtDegenerate : {false, true}) {
        Scene scene;
        scene.setSceneRect(-500, -500, 1000, 1000);
        Degenerate d = make();
        if (builtDegenerate)
            d.apply();
        if (d.companion)
            scene.addItem(d.companion);
        scene.addItem(d.item);
        scene.items(QPointF(0, 0));
        d.measurement->setSelected(true);
        if (!builtDegenerate)
            d.apply();
        QVERIFY(everyBoundFinite(scene));
        d.measurement->setSelected(false);
        QVERIFY(everyBoundFinite(scene));
        // The index answers over the whole scene, and the scene paints.
        scene.items(scene.sceneRect());
        QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        scene.render(&painter);
    }
}

void tst_ItemsBase::clickSelectsThroughUndo()
{
    ViewFixture f;
    QVERIFY(f.ok);
    const auto m = makeSegment(QLineF(50, 100, 250, 100));
    ZGISegment *item = makeItem(m);
    f.scene.addItem(item);

    f.click(QPointF(150, 100));
    QVERIFY(m->isSelected());
    QVERIFY(item->isSelected());
    const QStringList log = app()->log();
    QCOMPARE(log.size(), 3);
    QCOMPARE(log.at(0), "BeginMacro " + selectionMacro);
    QVERIFY(log.at(1).startsWith("Push"));
    QCOMPARE(log.at(2), "EndMacro " + selectionMacro);
    QCOMPARE(app()->stack()->count(), 1);

    // The step is the macro holding one command that sets the selected state
    // (property 58) of this measurement.
    const QUndoCommand *step = app()->stack()->command(0);
    QCOMPARE(step->childCount(), 1);
    const auto *command = dynamic_cast<const ZMPropertyCommand *>(ZApplicationUndoStack::innerCommand(step->child(0)));
    QVERIFY(command);
    QCOMPARE(command->propertyType(), PropertyType::selected);
    QCOMPARE(int(command->propertyType()), 58);
    QCOMPARE(command->value(), QVariant(true));
    QCOMPARE(command->measurement(), m.staticCast<ZMeasurement>());

    // A click on empty space clears the scene's selection: a second step.
    f.click(QPointF(150, 250));
    QVERIFY(!m->isSelected());
    QVERIFY(!item->isSelected());
    QCOMPARE(app()->stack()->count(), 2);
}

// Undo and redo change the measurement, which the item follows; that must not
// come back as a macro or a push while the stack runs the command.
void tst_ItemsBase::undoRedoOfSelectionOpensNoMacro()
{
    ViewFixture f;
    QVERIFY(f.ok);
    const auto m = makeSegment(QLineF(50, 100, 250, 100));
    ZGISegment *item = makeItem(m);
    f.scene.addItem(item);
    f.click(QPointF(150, 100));
    QVERIFY(m->isSelected());
    const int logged = int(app()->log().size());

    for (int round = 0; round < 2; ++round) {
        app()->stack()->undo();
        QVERIFY(!m->isSelected());
        QVERIFY(!item->isSelected());
        app()->stack()->redo();
        QVERIFY(m->isSelected());
        QVERIFY(item->isSelected());
    }
    QCOMPARE(logSince(logged), QStringList());
    QCOMPARE(app()->stack()->count(), 1);
    QCOMPARE(app()->stack()->index(), 1);
}

void tst_ItemsBase::selectingSelectedMeasurementPushesNothing()
{
    Scene scene;
    const auto m = makeSegment(QLineF(0, 0, 100, 0));
    m->setSelected(true);
    ZGISegment *item = makeItem(m);
    scene.addItem(item);
    QVERIFY(item->isSelected());
    item->setSelected(false);
    item->setSelected(true);
    // The deselection was the user's; selecting again restores the measurement
    // through a second command.
    const QStringList log = app()->log();
    QCOMPARE(log.count("BeginMacro " + selectionMacro), 2);
    QCOMPARE(app()->stack()->count(), 2);
    // Changes that the item follows from its measurement reach the stack not
    // at all, not even as a macro.
    app()->reset();
    m->setSelected(false);
    m->setSelected(true);
    QVERIFY(item->isSelected());
    item->setSelected(true);
    QCOMPARE(app()->log(), QStringList());

    // The user selects an item whose measurement is selected already (the
    // item does not follow the selection here): the macro is opened and
    // closed with no command in it, and leaves no undo step.
    item->setUseMeasurementSelection(false);
    item->setSelected(false);
    m->setSelected(true);
    app()->reset();
    QVERIFY(!item->isSelected());
    item->setSelected(true);
    QCOMPARE(app()->log(), (QStringList{"BeginMacro " + selectionMacro, "EndMacro " + selectionMacro}));
    QCOMPARE(app()->stack()->count(), 0);
    QVERIFY(m->isSelected());
}

// Qt ignores setSelected() on an item that is not selectable yet, and the
// factories set the flags after construction.
void tst_ItemsBase::itemForSelectedMeasurementTakesSelectionWithFlags()
{
    Scene scene;
    const auto m = makeSegment(QLineF(0, 0, 100, 0));
    m->setSelected(true);
    auto item = new ZGISegment(m);
    scene.addItem(item);
    QVERIFY(!item->isSelected());
    item->setFlag(QGraphicsItem::ItemIsSelectable);
    QVERIFY(item->isSelected());
    QCOMPARE(app()->log(), QStringList());
    // Now the scene can deselect it, and the measurement follows through undo.
    scene.clearSelection();
    QVERIFY(!m->isSelected());
    QCOMPARE(app()->stack()->count(), 1);
}

void tst_ItemsBase::hidingMeasurementPushesNoDeselection()
{
    Scene scene;
    const auto m = makeSegment(QLineF(0, 0, 100, 0));
    ZGISegment *item = makeItem(m);
    scene.addItem(item);
    m->setSelected(true);
    QVERIFY(item->isSelected());
    m->setVisible(false);
    QVERIFY(!item->isVisible());
    QVERIFY(m->isSelected());
    QCOMPARE(app()->log(), QStringList());
    // Shown again, the item is selected like its measurement, and clearing the
    // scene's selection deselects the measurement through the stack.
    m->setVisible(true);
    QVERIFY(item->isVisible());
    QVERIFY(item->isSelected());
    QCOMPARE(app()->log(), QStringList());
    scene.clearSelection();
    QVERIFY(!m->isSelected());
    QCOMPARE(app()->stack()->count(), 1);
}

// Press, several moves and release: one undo step for the drag, whose undo
// and redo move the measurement back and forth as a whole.
void tst_ItemsBase::dragIsOneUndoStep()
{
    ViewFixture f;
    QVERIFY(f.ok);
    const QLineF start(50, 100, 250, 100);
    const auto m = makeSegment(start);
    ZGISegment *item = makeItem(m);
    f.scene.addItem(item);

    f.press(QPointF(150, 100));
    QVERIFY(m->isSelected());
    QCOMPARE(app()->stack()->count(), 1);
    for (int i = 1; i <= 4; ++i)
        f.moveTo(QPointF(150 + 10 * i, 100 + 5 * i));
    f.release(QPointF(190, 120));
    QCOMPARE(m->line(), start.translated(40, 20));
    QCOMPARE(QPointF(item->path().elementAt(0)), QPointF(90, 120));
    QCOMPARE(item->pos(), QPointF(0, 0));
    QCOMPARE(app()->stack()->count(), 2);

    // A second drag of the same measurement is a step of its own.
    f.press(QPointF(150, 120));
    f.moveTo(QPointF(150, 140));
    f.moveTo(QPointF(150, 160));
    f.release(QPointF(150, 160));
    QCOMPARE(m->line(), start.translated(40, 60));
    QCOMPARE(app()->stack()->count(), 3);

    app()->stack()->undo();
    QCOMPARE(m->line(), start.translated(40, 20));
    app()->stack()->undo();
    QCOMPARE(m->line(), start);
    QVERIFY(m->isSelected());
    app()->stack()->redo();
    QCOMPARE(m->line(), start.translated(40, 20));
    app()->stack()->redo();
    QCOMPARE(m->line(), start.translated(40, 60));
}

void tst_ItemsBase::moveEvent_data()
{
    QTest::addColumn<bool>("movable");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QPointF>("delta");
    QTest::addColumn<bool>("pushed");

    QTest::newRow("selected, movable") << true << true << QPointF(7, -3) << true;
    QTest::newRow("no displacement") << true << true << QPointF(0, 0) << true;
    QTest::newRow("not selected") << true << false << QPointF(7, -3) << false;
    QTest::newRow("not movable") << false << true << QPointF(7, -3) << false;
}

void tst_ItemsBase::moveEvent()
{
    QFETCH(bool, movable);
    QFETCH(bool, selected);
    QFETCH(QPointF, delta);
    QFETCH(bool, pushed);

    Scene scene;
    const QLineF start(0, 0, 100, 0);
    const auto m = makeSegment(start);
    auto item = new ZGISegment(m);
    item->setFlag(QGraphicsItem::ItemIsMovable, movable);
    scene.addItem(item);
    m->setSelected(selected);

    sendMove(scene, item, QPointF(50, 0), QPointF(50, 0) + delta);
    QCOMPARE(app()->log().size(), pushed ? 1 : 0);
    QCOMPARE(m->line(), pushed ? start.translated(delta) : start);
    QCOMPARE(item->pos(), QPointF(0, 0));
}

// The measurement changes before it signals. An item whose index entry were
// announced with the new bounds would leave stale entries of the old ones in
// a BSP index, which a later query would read after the item is gone (caught
// by AddressSanitizer); one that announced no change at all would stay
// filed under its old bounds only, so a query where only its new bounds
// reach would miss it. The tree is split finely, into leaves much smaller
// than the 48 units a selection adds, so that shows at every step.
void tst_ItemsBase::sceneIndexStaysSoundAfterMoveDeselectDelete_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("segment") << "segment";
    QTest::newRow("notched") << "notched";
    QTest::newRow("3p") << "3p";
}

void tst_ItemsBase::sceneIndexStaysSoundAfterMoveDeselectDelete()
{
    QFETCH(QString, kind);

    Scene scene;
    scene.setItemIndexMethod(QGraphicsScene::BspTreeIndex);
    scene.setBspTreeDepth(12);
    scene.setSceneRect(-500, -500, 1000, 1000);
    // Enough neighbours for the tree to split.
    for (int i = 0; i < 200; ++i)
        scene.addRect(QRectF(-480 + (i % 20) * 48, -480 + (i / 20) * 96, 10, 10));

    QSharedPointer<ZMeasurement> m;
    QGraphicsItem *item = nullptr;
    std::function<void()> shrink;
    // The last change before the deletion, which leaves the item outside the
    // index: the deselection, or for the three-point segment, whose bounds do
    // not depend on selection, a move of its offset point.
    std::function<void()> last = [&m] { m->setSelected(false); };
    if (kind == "segment") {
        const auto s = makeSegment(QLineF(-200, -200, 200, 200));
        m = s;
        item = makeItem(s);
        shrink = [s] { s->setLine(QLineF(0, 0, 10, 10)); };
    } else if (kind == "notched") {
        const auto s = QSharedPointer<ZMeasurementSegmentWithNotches>::create();
        s->setLine(QLineF(-200, -200, 200, 200));
        s->setNotchSize(40);
        s->setBeginNotch(ZM::NotchShape(2));
        s->setEndNotch(ZM::NotchShape(2));
        m = s;
        item = new ZGISegmentWithNotches(s);
        shrink = [s] {
            s->setNotchSize(2);
            s->setLine(QLineF(0, 0, 10, 10));
        };
    } else {
        const auto s = QSharedPointer<ZMeasurementSegment3p>::create();
        s->setP1(QPointF(-200, -200));
        s->setP2(QPointF(200, -200));
        s->setP3(QPointF(0, 200));
        m = s;
        item = new ZGISegment3p(s);
        shrink = [s] { s->setP2(QPointF(-150, -200)); };
        last = [s] {
            s->setSelected(false);
            s->setP3(QPointF(0, -190));
        };
    }
    item->setFlag(QGraphicsItem::ItemIsSelectable);
    item->setFlag(QGraphicsItem::ItemIsMovable);
    scene.addItem(item);
    scene.items(QPointF(0, 0));

    // The index finds the item just inside each corner of its current bounds.
    auto foundAtItsBounds = [&scene, item] {
        const QRectF r = item->sceneBoundingRect();
        const QPointF in(0.5, 0.5);
        const QPointF corners[] = {r.topLeft() + in, r.topRight() + QPointF(-in.x(), in.y()),
                                   r.bottomLeft() + QPointF(in.x(), -in.y()), r.bottomRight() - in};
        for (const QPointF &c : corners) {
            if (!scene.items(QRectF(c - in / 2, c + in / 2), Qt::IntersectsItemBoundingRect).contains(item))
                return false;
        }
        return true;
    };
    QVERIFY(foundAtItsBounds());

    m->setSelected(true);
    const QRectF big = item->sceneBoundingRect();
    QVERIFY(foundAtItsBounds());
    scene.items(big);
    // Move through the undo stack, as a drag does.
    app()->Push(new ZMTransformCommand(m, QTransform::fromTranslate(30, 40), nullptr));
    QVERIFY(foundAtItsBounds());
    scene.items(big);
    shrink();
    QVERIFY(foundAtItsBounds());
    scene.items(big);
    const QRectF moved = item->sceneBoundingRect();
    scene.items(big);
    // Deselected and selected again: the bounds shrink and grow back.
    m->setSelected(false);
    QVERIFY(foundAtItsBounds());
    m->setSelected(true);
    QVERIFY(foundAtItsBounds());
    QCOMPARE(item->sceneBoundingRect(), moved);
    // The bounds shrink; the item leaves the index here and is deleted before
    // the index takes it in again.
    last();
    const QRectF small = item->sceneBoundingRect();
    QVERIFY(small.width() < moved.width());

    delete item;
    // Queries over every area the item ever covered find only the neighbours.
    for (const QRectF &area : {big, moved, small, scene.sceneRect()}) {
        const QList<QGraphicsItem *> found = scene.items(area);
        QVERIFY(!found.contains(item));
        QCOMPARE(found.size(), int(scene.items(area).size()));
    }
    QCOMPARE(scene.items().size(), 200);
}

ZS_TEST_MAIN(tst_ItemsBase)
#include "tst_items_base.moc"
