// The still part of a scene drawn from one picture: what a view shows with
// the layer on is, pixel for pixel, what it shows without it, as items
// move over and under the still ones.

#include <ZSceneLayer.h>

#include <QtTest/QtTest>
#include <QtWidgets/QGraphicsEllipseItem>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsSimpleTextItem>
#include <QtWidgets/QGraphicsView>

namespace {

// A scene that draws through its layer, as the document scene does.
class LayeredScene : public QGraphicsScene
{
public:
    ZSceneLayer layer{this};
    int paints = 0;

protected:
    void drawItems(QPainter *painter, int numItems, QGraphicsItem *items[], const QStyleOptionGraphicsItem options[],
                   QWidget *widget) override
    {
        ++paints;
        layer.drawItems(painter, numItems, items, widget,
                        [this, options](QPainter *p, int n, QGraphicsItem **list, QWidget *w) {
                            QGraphicsScene::drawItems(p, n, list, options, w);
                        });
    }
};

QImage shot(QGraphicsView &view)
{
    return view.viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

class tst_ZfwSceneLayer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void picturesMatch_data();
    void picturesMatch();
    void stillItemsComeFromThePicture();
    void endsWithoutTrace();
    void changeBetweenInteractionsShows_data();
    void changeBetweenInteractionsShows();
};

void tst_ZfwSceneLayer::picturesMatch_data()
{
    QTest::addColumn<bool>("deviceCache");
    QTest::addColumn<double>("movingZ");
    QTest::newRow("plain items, moving one on top") << false << 10.0;
    QTest::newRow("cached items, moving one on top") << true << 10.0;
    // Under a still item the picture cannot stand for it; the view draws as
    // usual and shows the same.
    QTest::newRow("moving one under a still item") << true << 1.5;
}

void tst_ZfwSceneLayer::picturesMatch()
{
    QFETCH(bool, deviceCache);
    QFETCH(double, movingZ);
    LayeredScene scene;
    scene.setSceneRect(0, 0, 300, 200);
    QList<QGraphicsItem *> still;
    for (int i = 0; i < 6; ++i) {
        auto *e = scene.addEllipse(QRectF(10 + 40 * i, 20 + 10 * i, 90, 70), QPen(QColor(200, 30, 30), 3.5),
                                   QColor(30, 120, 200, 90));
        e->setZValue(i);
        if (deviceCache)
            e->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
        still.append(e);
    }
    QGraphicsSimpleTextItem *text = scene.addSimpleText(QStringLiteral("Radius: 12.5"));
    text->setPos(40.3, 150.6);
    text->setZValue(2.5);
    still.append(text);
    auto *moving = scene.addEllipse(QRectF(0, 0, 50, 50), QPen(Qt::yellow, 2), QColor(0, 200, 0, 120));
    moving->setZValue(movingZ);
    moving->setPos(30.25, 40.5);

    QGraphicsView view(&scene);
    view.setRenderHint(QPainter::Antialiasing);
    view.setBackgroundBrush(QColor(0x50, 0x50, 0x50));
    view.resize(260, 180);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    const QImage before = shot(view);
    scene.layer.begin(still);
    QVERIFY(scene.layer.isActive());
    QCOMPARE(shot(view), before);
    const QList<QPointF> steps = {{70.5, 60.25}, {120, 80.75}, {160.4, 30}, {5, 5}};
    for (const QPointF &to : steps) {
        moving->setPos(to);
        QCoreApplication::processEvents();
        const QImage layered = shot(view);
        scene.layer.end();
        const QImage plain = shot(view);
        QCOMPARE(layered, plain);
        scene.layer.begin(still);
    }
    scene.layer.end();
}

void tst_ZfwSceneLayer::stillItemsComeFromThePicture()
{
    // A still item is not painted again while the layer runs: a change the
    // layer is not told of shows only once it ends.
    LayeredScene scene;
    auto *still = scene.addRect(QRectF(0, 0, 100, 100), Qt::NoPen, QColor(Qt::red));
    auto *moving = scene.addRect(QRectF(0, 0, 10, 10), Qt::NoPen, QColor(Qt::blue));
    moving->setPos(200, 200);
    QGraphicsView view(&scene);
    view.resize(320, 320);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    scene.layer.begin({still});
    const QPoint inside = view.mapFromScene(QPointF(50, 50));
    QCOMPARE(shot(view).pixelColor(inside), QColor(Qt::red));
    still->setBrush(QColor(Qt::green));
    moving->setPos(210, 210);
    QCOMPARE(shot(view).pixelColor(inside), QColor(Qt::red));
    scene.layer.end();
    QCOMPARE(shot(view).pixelColor(inside), QColor(Qt::green));
}

void tst_ZfwSceneLayer::endsWithoutTrace()
{
    LayeredScene scene;
    scene.addRect(QRectF(0, 0, 100, 100), QPen(Qt::black), Qt::white);
    QGraphicsView view(&scene);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const auto flags = view.optimizationFlags();
    scene.layer.begin(scene.items());
    QVERIFY(view.optimizationFlags().testFlag(QGraphicsView::IndirectPainting));
    scene.layer.end();
    QCOMPARE(view.optimizationFlags(), flags);
    QVERIFY(!scene.layer.isActive());
    // Ending twice, or a layer that never began, changes nothing.
    scene.layer.end();
    QCOMPARE(view.optimizationFlags(), flags);
}

void tst_ZfwSceneLayer::changeBetweenInteractionsShows_data()
{
    QTest::addColumn<bool>("deviceCache");
    QTest::newRow("plain item") << false;
    QTest::newRow("cached item") << true;
}

void tst_ZfwSceneLayer::changeBetweenInteractionsShows()
{
    // A still item that changes after one interaction shows as it is now in
    // the next one, and once that ends.
    QFETCH(bool, deviceCache);
    LayeredScene scene;
    auto *still = scene.addRect(QRectF(0, 0, 100, 100), QPen(Qt::black, 3), QColor(Qt::red));
    if (deviceCache)
        still->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
    auto *moving = scene.addRect(QRectF(0, 0, 10, 10), Qt::NoPen, QColor(Qt::blue));
    moving->setZValue(1);
    moving->setPos(200, 200);
    QGraphicsView view(&scene);
    view.setBackgroundBrush(QColor(0x50, 0x50, 0x50));
    view.resize(320, 320);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QPoint inside = view.mapFromScene(QPointF(50, 50));

    scene.layer.begin({still});
    moving->setPos(210, 210);
    QCOMPARE(shot(view).pixelColor(inside), QColor(Qt::red));
    scene.layer.end();

    still->setBrush(QColor(Qt::green));
    const QImage changed = shot(view);
    QCOMPARE(changed.pixelColor(inside), QColor(Qt::green));
    scene.layer.begin({still});
    // The first step over it, then one beside it.
    moving->setPos(40, 40);
    QCoreApplication::processEvents();
    QCOMPARE(shot(view).pixelColor(inside), QColor(Qt::green));
    moving->setPos(210, 210);
    QCoreApplication::processEvents();
    const QImage layered = shot(view);
    scene.layer.end();
    QCOMPARE(layered, changed);
    QCOMPARE(shot(view), changed);
}

QTEST_MAIN(tst_ZfwSceneLayer)
#include "tst_zfw_scenelayer.moc"
