// GCC 12 takes the temporary reference that QSharedPointer::create() drops
// for classes with QEnableSharedFromThis for a release of the object, once
// optimisation inlines it (a false "used after delete" warning).
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic ignored "-Wuse-after-free"
#endif

// Every tool as the program uses it, through the registry only: measurement,
// legend and wrapper in a scene, the editor while current, a handle drag and
// its undo, and one scene of every tool drawn into an image.

#include "SceneDriver.h"
#include "ZTestApplication.h"
#include "tst_factories_support.h"

#include <IGraphicsItem.h>
#include <ZGILegend.h>
#include <ZMMeasurementTools.h>
#include <ZMeasurementFactory.h>

#include <ZApplicationUndoStack.h>
#include <ZMViewSettings.h>
#include <ZMeasurementLegendBase.h>

#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QUndoStack>
#include <QtTest/QTest>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// The drag handles of an editor: its children that keep their size on screen.
QList<QGraphicsItem *> handlesOf(QGraphicsItem *editor)
{
    QList<QGraphicsItem *> handles;
    for (QGraphicsItem *child : editor->childItems()) {
        if (child->isVisible() && (child->flags() & QGraphicsItem::ItemIgnoresTransformations))
            handles.append(child);
    }
    return handles;
}

// Where a press reaches the handle: the middle of its shape, if the handle
// is the topmost item there.
std::optional<QPointF> grabPoint(QGraphicsScene &scene, QGraphicsItem *handle)
{
    const QPointF p = handle->mapToScene(handle->boundingRect().center());
    if (scene.itemAt(p, QTransform()) != handle)
        return std::nullopt;
    return p;
}

struct Geometry
{
    QVariant state;
    QRectF bounds;
    bool operator==(const Geometry &o) const { return state == o.state && bounds == o.bounds; }
    bool operator!=(const Geometry &o) const { return !(*this == o); }
};

Geometry geometryOf(const QSharedPointer<ZMeasurement> &m)
{
    return {m->geometryState(), m->measurementBoundingRect()};
}

int colourDistance(QRgb a, const QColor &b)
{
    return qAbs(qRed(a) - b.red()) + qAbs(qGreen(a) - b.green()) + qAbs(qBlue(a) - b.blue());
}

// Pixels of the image inside rect within a small distance of the colour.
int pixelsNear(const QImage &image, const QRectF &rect, const QColor &colour)
{
    const QRect r = rect.toAlignedRect().intersected(image.rect());
    int count = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x)
            count += colourDistance(line[x], colour) <= 60;
    }
    return count;
}

// Drawn pixels inside rect but outside every one of the allowed rectangles.
int drawnPixelsOutside(const QImage &image, const QRectF &rect, const QList<QRectF> &allowed = {})
{
    const QRect r = rect.toAlignedRect().intersected(image.rect());
    int count = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x) {
            if (colourDistance(line[x], Qt::white) <= 30)
                continue;
            const QPointF p(x + 0.5, y + 0.5);
            count += std::none_of(allowed.cbegin(), allowed.cend(),
                                  [&p](const QRectF &a) { return a.adjusted(-1, -1, 1, 1).contains(p); });
        }
    }
    return count;
}

} // namespace

class tst_FactoriesScene : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void editEveryTool_data();
    void editEveryTool();
    void deleteWrapperWhileDragging_data();
    void deleteWrapperWhileDragging();
    void renderEveryTool();

private:
    void toolRows();
    ZApplicationUndoStack *undo() const { return ZTestApplication::instance()->undo(); }

    std::unique_ptr<ZMeasurementFactory> registry;
};

void tst_FactoriesScene::init()
{
    registry = std::make_unique<ZMeasurementFactory>();
    ZM::registerMeasurementTools(*registry);
    ZTestApplication::instance()->reset();
}

void tst_FactoriesScene::cleanup()
{
    ZTestApplication::instance()->reset();
    registry.reset();
}

void tst_FactoriesScene::toolRows()
{
    QTest::addColumn<QString>("tool");
    for (const QString &name : ZM::measurementToolClassNames())
        QTest::newRow(qPrintable(name)) << name;
}

void tst_FactoriesScene::editEveryTool_data()
{
    toolRows();
}

void tst_FactoriesScene::editEveryTool()
{
    QFETCH(QString, tool);
    FactoryTestScene scene;
    SceneDriver driver(&scene);

    const QSharedPointer<ZMeasurement> m = registry->create(tool);
    QVERIFY(m);
    placeMeasurement(m, QPointF(300, 300));
    const QSharedPointer<ZMeasurementLegendBase> legend = registry->createLegend(m);
    std::unique_ptr<IGraphicsItem> wrapper(registry->createGraphicsItem(tool, m, &scene));
    QVERIFY(wrapper);
    QVERIFY(!wrapper->editor());
    const int itemsWithoutEditor = scene.items().size();

    m->setSelected(true);
    m->setCurrent(true);
    QGraphicsItem *editor = wrapper->editor();
    QVERIFY(editor);
    const QList<QGraphicsItem *> handles = handlesOf(editor);

    const Geometry before = geometryOf(m);
    if (tool == QLatin1String("ZMeasurementGroup")) {
        QVERIFY(handles.isEmpty()); // nothing to drag on a group
    } else {
        bool dragged = false;
        if (handles.isEmpty()) {
            // A point has no handles: it is dragged by its item.
            QCOMPARE(tool, QStringLiteral("ZMeasurementPoint"));
            const QPointF p = wrapper->item()->mapToScene(wrapper->item()->boundingRect().center());
            driver.press(p);
            driver.move(p + QPointF(6, 4));
            driver.move(p + QPointF(12, 8));
            driver.release(p + QPointF(12, 8));
            dragged = geometryOf(m) != before;
        }
        // The first handle that a drag changes the measurement with (some
        // handles only move under a constraint).
        for (QGraphicsItem *handle : handles) {
            const std::optional<QPointF> p = grabPoint(scene, handle);
            if (!p)
                continue;
            driver.press(*p);
            driver.move(*p + QPointF(6, 4));
            driver.move(*p + QPointF(12, 8));
            driver.release(*p + QPointF(12, 8));
            QCOMPARE(undo()->macroDepth(), 0);
            if (geometryOf(m) != before) {
                dragged = true;
                break;
            }
        }
        QVERIFY2(dragged, "no handle drag changed the measurement");
        QVERIFY(m->isCurrent());
        QCOMPARE(wrapper->editor(), editor); // the drag kept the editor
        QCOMPARE(undo()->macroDepth(), 0);
        QVERIFY(ZTestApplication::instance()->stack()->canUndo());
        while (ZTestApplication::instance()->stack()->canUndo())
            ZTestApplication::instance()->stack()->undo();
        QCOMPARE(geometryOf(m), before);
    }

    m->setCurrent(false);
    QVERIFY(!wrapper->editor());
    QCOMPARE(scene.items().size(), itemsWithoutEditor); // the editor and its handles went
    wrapper.reset();
    QVERIFY(scene.items().isEmpty());
}

void tst_FactoriesScene::deleteWrapperWhileDragging_data()
{
    toolRows();
}

void tst_FactoriesScene::deleteWrapperWhileDragging()
{
    QFETCH(QString, tool);
    FactoryTestScene scene;
    SceneDriver driver(&scene);
    const QSharedPointer<ZMeasurement> m = registry->create(tool);
    placeMeasurement(m, QPointF(300, 300));
    auto wrapper = registry->createGraphicsItem(tool, m, &scene);
    m->setSelected(true);
    m->setCurrent(true);
    QVERIFY(wrapper->editor());
    const Geometry before = geometryOf(m);

    std::optional<QPointF> p;
    for (QGraphicsItem *handle : handlesOf(wrapper->editor())) {
        if ((p = grabPoint(scene, handle)))
            break;
    }
    if (!p) {
        delete wrapper;
        QSKIP("the tool's editor has no handles");
    }
    driver.press(*p);
    driver.move(*p + QPointF(6, 4));
    QVERIFY(scene.mouseGrabberItem());

    // The measurement goes off the scene in the middle of the drag.
    delete wrapper;
    QVERIFY(scene.items().isEmpty());
    QVERIFY(!scene.mouseGrabberItem());
    QCOMPARE(undo()->macroDepth(), 0);
    driver.move(*p + QPointF(12, 8));
    driver.release(*p + QPointF(12, 8));
    QCOMPARE(undo()->macroDepth(), 0);

    // What the drag did so far is one undo step like any other.
    while (ZTestApplication::instance()->stack()->canUndo())
        ZTestApplication::instance()->stack()->undo();
    QCOMPARE(geometryOf(m), before);
}

void tst_FactoriesScene::renderEveryTool()
{
    // One measurement of every tool in a cell of its own, five to a row, its
    // legend below it.
    const QStringList tools = ZM::measurementToolClassNames();
    const QSizeF cell(200, 170);
    FactoryTestScene scene;
    scene.setSceneRect(QRectF(0, 0, cell.width() * 5, cell.height() * ((tools.size() + 4) / 5)));

    struct Placed
    {
        QString tool;
        QRectF cell;
        QSharedPointer<ZMeasurement> measurement;
        QSharedPointer<ZMeasurementLegendBase> legend;
        IGraphicsItem *wrapper;
        ZGILegend *legendItem = nullptr;
    };
    QList<Placed> placed;
    for (int i = 0; i < tools.size(); ++i) {
        const QRectF c(QPointF((i % 5) * cell.width(), (i / 5) * cell.height()), cell);
        Placed one{tools.at(i), c, registry->create(tools.at(i)), {}, nullptr};
        placeMeasurement(one.measurement, c.topLeft() + QPointF(40, 15));
        if (auto text = qobject_cast<ZMeasurementText *>(one.measurement.data()))
            text->setText(QStringLiteral("Text %1").arg(i));
        one.legend = registry->createLegend(one.measurement);
        one.wrapper = registry->createGraphicsItem(one.tool, one.measurement, &scene);
        QVERIFY(one.wrapper);
        if (one.legend) {
            one.legend->setRect(one.legend->rect().translated(c.topLeft() + QPointF(40, 100)));
            one.legendItem = new ZGILegend(one.legend, one.wrapper->item());
            scene.addItem(one.legendItem);
        }
        placed.append(one);
    }

    QImage image(scene.sceneRect().size().toSize(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        scene.render(&painter, QRectF(image.rect()), scene.sceneRect());
    }
    const QString png = QDir(QDir::tempPath()).filePath(QStringLiteral("zmgui_factories_every_tool.png"));
    image.save(png);

    for (const Placed &one : placed) {
        const QString what = one.tool + QStringLiteral(" (see ") + png + QLatin1Char(')');
        if (one.tool == QLatin1String("ZMeasurementGroup")) {
            // An empty group draws nothing at all.
            QCOMPARE(drawnPixelsOutside(image, one.cell), 0);
            continue;
        }
        // The measurement where it was placed, drawn there in its tool's
        // colour, its legend box in the legend colour where the legend is, and
        // nothing else in the cell.
        // (a point's shape has no size: give it one to be contained)
        const QRectF shape = one.measurement->measurementBoundingRect().adjusted(-0.5, -0.5, 0.5, 0.5);
        QVERIFY2(one.cell.contains(shape), qPrintable(what));
        const QGraphicsItem *item = one.wrapper->item();
        const QRectF bounds = (item->sceneBoundingRect() | item->mapRectToScene(item->childrenBoundingRect())) & one.cell;
        QVERIFY2(bounds.adjusted(-1, -1, 1, 1).contains(shape), qPrintable(what));
        const QColor colour = registry->viewSettings(one.tool)->pen().color();
        QVERIFY2(pixelsNear(image, shape.adjusted(-3, -3, 3, 3), colour) > 30, qPrintable(what));
        QList<QRectF> allowed{bounds};
        if (one.legendItem) {
            // The box and its arrow to the shape.
            allowed.append(one.legendItem->sceneBoundingRect()
                           | one.legendItem->mapRectToScene(one.legendItem->childrenBoundingRect()));
            QVERIFY2(pixelsNear(image, one.legend->rect(), registry->viewSettings(one.tool)->legendBackground()) > 20,
                     qPrintable(what));
        }
        const int stray = drawnPixelsOutside(image, one.cell, allowed);
        QVERIFY2(stray == 0, qPrintable(what + QStringLiteral(": %1 pixels drawn elsewhere in the cell").arg(stray)));
    }

    for (const Placed &one : placed) {
        delete one.legendItem;
        delete one.wrapper;
    }
}

ZS_TEST_MAIN(tst_FactoriesScene)
#include "tst_factories_scene.moc"
