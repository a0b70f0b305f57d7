// What a document view shows, kept as one picture: the pixels on the screen
// after every partial repaint are, pixel for pixel, what a plain view of the
// same scene draws, as items change, come, go, move over and under still
// ones, and the view scrolls and zooms.

#include <ZDocumentScene.h>
#include <ZDocumentView.h>
#include <ZSceneLayer.h>

#include <QtTest/QtTest>
#include <QtWidgets/QGraphicsEllipseItem>
#include <QtWidgets/QGraphicsRectItem>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QScrollBar>

#include <functional>

namespace {

// Keeps what its paints leave on the screen: each paint draws only its
// region into the screen image, as the window system keeps the rest.
class ScreenView : public ZDocumentView
{
public:
    using ZDocumentView::ZDocumentView;
    QImage screen;
    int paints = 0;
    bool primed = false;

protected:
    // A scroll moves the pixels on the screen, and only what comes in is
    // painted.
    void scrollContentsBy(int dx, int dy) override
    {
        if (!screen.isNull()) {
            QImage moved(screen.size(), screen.format());
            moved.fill(Qt::magenta);
            QPainter painter(&moved);
            painter.drawImage(dx, dy, screen);
            painter.end();
            screen = moved;
        }
        ZDocumentView::scrollContentsBy(dx, dy);
    }

    void paintEvent(QPaintEvent *event) override
    {
        ++paints;
        if (screen.size() != viewport()->size()) {
            screen = QImage(viewport()->size(), QImage::Format_ARGB32_Premultiplied);
            screen.fill(Qt::magenta);
        }
        if (!primed) {
            // The view's first paint sets it up (and covers all of it).
            primed = true;
            ZDocumentView::paintEvent(event);
        }
        auto *documentScene = static_cast<ZDocumentScene *>(scene());
        {
            QPainter painter(&screen);
            painter.setClipRegion(event->region());
            QVERIFY(documentScene->layer()->paint(this, &painter, event->region()));
        }
        QPainter painter(viewport());
        painter.drawImage(0, 0, screen);
    }
};

QImage plainShot(QGraphicsView &view)
{
    return view.viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void settle()
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
}

QGraphicsRectItem *addRect(ZDocumentScene &scene, const QRectF &rect, const QColor &color, qreal z = 0)
{
    auto *item = new QGraphicsRectItem(rect);
    item->setBrush(color);
    item->setPen(QPen(Qt::black, 2));
    item->setZValue(z);
    scene.addItem(item);
    scene.layer()->added(item);
    return item;
}

struct Fixture
{
    ZDocumentScene scene{nullptr};
    ScreenView view{&scene};
    QGraphicsView plain{&scene};
    QList<QGraphicsRectItem *> still;

    explicit Fixture(const QRectF &sceneRect = QRectF(0, 0, 300, 200))
    {
        scene.setSceneRect(sceneRect);
        for (QGraphicsView *v : {static_cast<QGraphicsView *>(&view), &plain}) {
            v->setBackgroundBrush(QColor(0x50, 0x50, 0x50));
            v->setRenderHint(QPainter::Antialiasing);
            v->resize(320, 220);
        }
        // Overlapping half-transparent items, each later one above.
        for (int i = 0; i < 12; ++i) {
            const QColor color = QColor::fromHsv(i * 30, 200, 220, 150);
            still.append(addRect(scene, QRectF(10 + 20 * i, 20 + 9 * (i % 5), 70, 60), color));
        }
        view.show();
        plain.show();
    }

    bool exposed() { return QTest::qWaitForWindowExposed(&view) && QTest::qWaitForWindowExposed(&plain); }
};

} // namespace

class tst_ZfwSceneLayer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void screenMatchesAPlainView_data();
    void screenMatchesAPlainView();
    void movingItemsTakeNoRedrawOfTheStillOnes();
};

using Step = std::function<void(Fixture &)>;
Q_DECLARE_METATYPE(Step)

void tst_ZfwSceneLayer::screenMatchesAPlainView_data()
{
    QTest::addColumn<Step>("step");
    QTest::newRow("a still item changes") << Step([](Fixture &f) { f.still.at(4)->setBrush(Qt::green); });
    QTest::newRow("a still item changes after a whole-scene update") << Step([](Fixture &f) {
        // The layer's view alone paints meanwhile.
        f.plain.hide();
        f.scene.update();
        settle();
        f.still.at(4)->setBrush(Qt::green);
        settle();
        f.plain.show();
    });
    QTest::newRow("a still item moves") << Step([](Fixture &f) {
        f.plain.hide();
        f.still.at(3)->setPos(40, 50);
        settle();
        f.plain.show();
    });
    QTest::newRow("a child comes under a still item") << Step([](Fixture &f) {
        auto *child = new QGraphicsEllipseItem(0, 0, 30, 30, f.still.at(2));
        child->setBrush(Qt::blue);
        child->setPos(100, 120);
    });
    QTest::newRow("a child of a still item is deleted") << Step([](Fixture &f) {
        auto *child = new QGraphicsEllipseItem(0, 0, 30, 30, f.still.at(2));
        child->setBrush(Qt::blue);
        child->setPos(100, 120);
        settle();
        f.plain.hide();
        delete child;
        settle();
        f.plain.show();
    });
    QTest::newRow("a still item is deleted") << Step([](Fixture &f) { delete f.still.takeAt(5); });
    QTest::newRow("a still item is hidden") << Step([](Fixture &f) { f.still.at(6)->hide(); });
    QTest::newRow("an item comes on top") << Step([](Fixture &f) {
        addRect(f.scene, QRectF(60, 40, 80, 80), QColor(0, 0, 255, 120));
    });
    QTest::newRow("an item comes under one of a higher z") << Step([](Fixture &f) {
        addRect(f.scene, QRectF(100, 10, 40, 150), QColor(255, 255, 0, 200), 5);
        f.scene.layer()->setMoving({});
        settle();
        addRect(f.scene, QRectF(80, 60, 120, 40), QColor(0, 128, 0, 160));
    });
    QTest::newRow("an item moves over still ones") << Step([](Fixture &f) {
        QGraphicsRectItem *moving = addRect(f.scene, QRectF(0, 0, 40, 40), QColor(255, 0, 0, 180));
        f.scene.layer()->setMoving({moving});
        for (int x = 0; x < 200; x += 23) {
            moving->setPos(x, x / 3);
            f.scene.layer()->checkMoving();
            settle();
        }
        f.scene.layer()->setMoving({});
    });
    QTest::newRow("an item moves under higher ones and stops") << Step([](Fixture &f) {
        QGraphicsRectItem *moving = f.still.at(1);
        f.scene.layer()->setMoving({moving});
        for (int x = 0; x < 160; x += 17) {
            moving->setPos(x, 10);
            f.scene.layer()->checkMoving();
            settle();
        }
        f.scene.layer()->setMoving({});
    });
    QTest::newRow("a moving item is deleted") << Step([](Fixture &f) {
        QGraphicsRectItem *moving = f.still.takeAt(7);
        f.scene.layer()->setMoving({moving});
        moving->setPos(20, 20);
        f.scene.layer()->checkMoving();
        settle();
        delete moving;
        settle();
        f.scene.layer()->setMoving({});
    });
    QTest::newRow("a leaving item goes off the scene") << Step([](Fixture &f) {
        QGraphicsRectItem *moving = addRect(f.scene, QRectF(150, 100, 50, 50), Qt::cyan);
        f.scene.layer()->setMoving({moving});
        settle();
        f.scene.removeItem(moving);
        f.scene.layer()->leaving(moving);
        f.scene.layer()->setMoving({});
        settle();
        delete moving;
    });
    QTest::newRow("an item added without the layer told") << Step([](Fixture &f) {
        f.scene.addRect(QRectF(30, 30, 200, 20), QPen(Qt::white), QColor(255, 128, 0, 200));
        // The window shown again brings it in.
        f.view.viewport()->update();
    });
    QTest::newRow("the view zooms") << Step([](Fixture &f) {
        f.view.setTransform(QTransform::fromScale(1.5, 1.5));
        f.plain.setTransform(QTransform::fromScale(1.5, 1.5));
    });
}

void tst_ZfwSceneLayer::screenMatchesAPlainView()
{
    QFETCH(Step, step);
    Fixture f;
    QVERIFY(f.exposed());
    settle();
    QCOMPARE(f.view.screen, plainShot(f.plain));
    step(f);
    settle();
    QCOMPARE(f.view.screen, plainShot(f.plain));
}

void tst_ZfwSceneLayer::movingItemsTakeNoRedrawOfTheStillOnes()
{
    // A scene larger than the view: a scroll moves the picture along and
    // draws only the part that comes in.
    Fixture f(QRectF(0, 0, 900, 700));
    QVERIFY(f.exposed());
    settle();
    for (QGraphicsView *v : {static_cast<QGraphicsView *>(&f.view), &f.plain}) {
        v->horizontalScrollBar()->setValue(7);
        v->verticalScrollBar()->setValue(5);
    }
    settle();
    QCOMPARE(f.view.screen, plainShot(f.plain));

    // Each still item counts its paints; a moving one on top draws none of
    // them again.
    int stillPaints = 0;
    class Counting : public QGraphicsRectItem
    {
    public:
        Counting(int *paints, const QWidget *plain) : QGraphicsRectItem(0, 0, 50, 50), m_paints(paints), m_plain(plain)
        {
        }
        void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override
        {
            // The plain view's own paints do not count.
            if (widget != m_plain)
                ++*m_paints;
            QGraphicsRectItem::paint(painter, option, widget);
        }
        int *m_paints;
        const QWidget *m_plain;
    };
    for (int i = 0; i < 5; ++i) {
        auto *item = new Counting(&stillPaints, f.plain.viewport());
        item->setPos(20 + 30 * i, 30);
        item->setBrush(QColor(0, 0, 200, 100));
        f.scene.addItem(item);
        f.scene.layer()->added(item);
    }
    settle();
    QGraphicsRectItem *moving = addRect(f.scene, QRectF(0, 0, 30, 30), QColor(255, 0, 0, 180));
    f.scene.layer()->setMoving({moving});
    settle();
    stillPaints = 0;
    const int paintsBefore = f.view.paints;
    for (int x = 0; x < 150; x += 10) {
        moving->setPos(20 + x, 40);
        f.scene.layer()->checkMoving();
        settle();
    }
    QVERIFY(f.view.paints > paintsBefore);
    QCOMPARE(stillPaints, 0);
    f.scene.layer()->setMoving({});
    settle();
    QCOMPARE(stillPaints, 0);
    QCOMPARE(f.view.screen, plainShot(f.plain));
}

QTEST_MAIN(tst_ZfwSceneLayer)
#include "tst_zfw_scenelayer.moc"
