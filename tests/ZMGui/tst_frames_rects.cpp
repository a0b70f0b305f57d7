#include "ZTestApplication.h"
#include "ItemTestSupport.h"

#include <ZGIRect.h>
#include <ZGIRectWithoutRotation.h>
#include <ZGIRectWithoutRotationWithArrow.h>

#include <ZMGeometryUtils.h>
#include <ZMeasurementLegendBase.h>
#include <ZMeasurementRect.h>

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QGraphicsScene>

using itemtest::grown;

namespace {

const QColor penColour(200, 0, 0);
const QColor fillColour(0, 160, 0);

template <class M>
QSharedPointer<M> rectMeasurement(const QRectF &rect, double angle = 0, const QPointF &origin = QPointF())
{
    auto m = QSharedPointer<M>::create();
    m->setRect(rect);
    m->setAngle(angle);
    m->setTransformOriginPoint(origin);
    m->setPen(QPen(penColour, 6));
    m->setBrush(QBrush(fillColour));
    return m;
}

// One point of the rectangle's top side, one inside, one well outside, in
// the unrotated frame.
struct Probes
{
    QPointF edge;
    QPointF inside;
    QPointF outside;
};

Probes probesFor(const QRectF &r)
{
    // The edge probe lies on the pen but beside the line's centre, where a
    // selected item's centre line runs.
    return {QPointF(r.center().x(), r.top() + 1.5), r.center(), QPointF(r.center().x(), r.top() - 15)};
}

} // namespace

class tst_FramesRects : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    void rectItems_data();
    void rectItems();
    void rectItemsFollowTheMeasurement_data();
    void rectItemsFollowTheMeasurement();
    void arrowPaint_data();
    void arrowPaint();
    void arrowPathAndBounds();
};

// Measurement rectangle (also drawn up and left) and angle in; the item's
// rectangle, rotation, bounds, shape and pixels out.
void tst_FramesRects::rectItems_data()
{
    QTest::addColumn<bool>("turning");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<double>("angle");
    QTest::addColumn<bool>("selected");

    for (bool turning : {true, false}) {
        const char *kind = turning ? "rect" : "without rotation";
        QTest::addRow("%s plain", kind) << turning << QRectF(20, 30, 100, 60) << 0.0 << false;
        QTest::addRow("%s drawn up-left", kind) << turning << QRectF(120, 90, -100, -60) << 0.0 << false;
        QTest::addRow("%s turned 30", kind) << turning << QRectF(20, 30, 100, 60) << 30.0 << false;
        QTest::addRow("%s turned, selected", kind) << turning << QRectF(20, 30, 100, 60) << 30.0 << true;
    }
}

void tst_FramesRects::rectItems()
{
    QFETCH(bool, turning);
    QFETCH(QRectF, rect);
    QFETCH(double, angle);
    QFETCH(bool, selected);

    const QPointF origin(70, 60);
    const auto m = rectMeasurement<ZMeasurementRect>(rect, angle, origin);
    m->setSelected(selected);
    QGraphicsScene scene;
    QGraphicsRectItem *item = turning ? static_cast<QGraphicsRectItem *>(new ZGIRect(m))
                                      : static_cast<QGraphicsRectItem *>(new ZGIRectWithoutRotation(m));
    scene.addItem(item);

    const QRectF normal = rect.normalized();
    QCOMPARE(item->rect(), normal);
    QCOMPARE(item->rotation(), turning ? -angle : 0.0);
    QCOMPARE(item->transformOriginPoint(), turning ? origin : QPointF());
    // The rectangle with half the pen and a fixed room of 50, selected or not.
    QCOMPARE(item->boundingRect(), grown(normal, 3 + 50));

    const Probes p = probesFor(normal);
    QVERIFY(item->shape().contains(p.inside));
    QVERIFY(!item->shape().contains(p.outside));

    itemtest::Render render(scene, QRectF(-100, -100, 400, 400));
    QVERIFY(render.near(item->mapToScene(p.edge), penColour));
    QVERIFY(render.near(item->mapToScene(p.inside), fillColour));
    QVERIFY(!render.inked(item->mapToScene(p.outside)));
    if (angle != 0 && !turning) {
        // The frame stays axis-parallel: the top side of the turned rectangle
        // is not where the frame paints.
        QTransform turned;
        turned.translate(origin.x(), origin.y()).rotate(-angle).translate(-origin.x(), -origin.y());
        QVERIFY(!render.near(turned.map(QPointF(normal.right() - 5, normal.top())), penColour));
    }
}

void tst_FramesRects::rectItemsFollowTheMeasurement_data()
{
    QTest::addColumn<bool>("turning");
    QTest::newRow("rect") << true;
    QTest::newRow("without rotation") << false;
}

// A change of rectangle, pen, brush, origin and angle reaches the item, and
// the scene's index finds it at its new place only.
void tst_FramesRects::rectItemsFollowTheMeasurement()
{
    QFETCH(bool, turning);
    const auto m = rectMeasurement<ZMeasurementRect>(QRectF(0, 0, 50, 50));
    QGraphicsScene scene;
    QGraphicsRectItem *item = turning ? static_cast<QGraphicsRectItem *>(new ZGIRect(m))
                                      : static_cast<QGraphicsRectItem *>(new ZGIRectWithoutRotation(m));
    scene.addItem(item);
    QVERIFY(scene.items(QPointF(25, 25)).contains(item));

    m->setRect(QRectF(500, 400, -100, -100));
    QCOMPARE(item->rect(), QRectF(400, 300, 100, 100));
    QCOMPARE(item->boundingRect(), grown(QRectF(400, 300, 100, 100), 3 + 50));
    QVERIFY(!scene.items(QPointF(25, 25)).contains(item));
    QVERIFY(scene.items(QPointF(450, 350)).contains(item));

    m->setPen(QPen(Qt::blue, 10));
    QCOMPARE(item->pen(), QPen(Qt::blue, 10));
    QCOMPARE(item->boundingRect(), grown(QRectF(400, 300, 100, 100), 5 + 50));
    m->setBrush(QBrush(Qt::yellow));
    QCOMPARE(item->brush(), QBrush(Qt::yellow));

    m->setTransformOriginPoint(QPointF(450, 350));
    m->setAngle(90);
    QCOMPARE(item->rotation(), turning ? -90.0 : 0.0);
    QCOMPARE(item->transformOriginPoint(), turning ? QPointF(450, 350) : QPointF());
    // Turned by a quarter about its centre, the square covers the same place.
    QVERIFY(scene.items(QPointF(450, 350)).contains(item));

    itemtest::Render render(scene, QRectF(300, 200, 300, 300));
    QVERIFY(render.near(QPointF(450, 350), QColor(Qt::yellow)));
    QVERIFY(render.near(item->mapToScene(QPointF(450, 300)), QColor(Qt::blue)));
}

// The rectangle is always painted; the arrow line and its filled head only
// for a legend with a pen and a line of some length.
void tst_FramesRects::arrowPaint_data()
{
    QTest::addColumn<bool>("legend");
    QTest::addColumn<bool>("noPen");
    QTest::addColumn<QLineF>("line");
    QTest::addColumn<bool>("arrowDrawn");

    const QLineF line(100, 20, 200, 120);
    QTest::newRow("legend with a line") << true << false << line << true;
    QTest::newRow("not a legend") << false << false << line << false;
    QTest::newRow("no pen") << true << true << line << false;
    QTest::newRow("zero line") << true << false << QLineF(200, 120, 200, 120) << false;
}

void tst_FramesRects::arrowPaint()
{
    QFETCH(bool, legend);
    QFETCH(bool, noPen);
    QFETCH(QLineF, line);
    QFETCH(bool, arrowDrawn);

    const QRectF rect(0, 0, 100, 40);
    QSharedPointer<ZMeasurementRectBase> m;
    if (legend) {
        auto l = rectMeasurement<ZMeasurementLegendBase>(rect);
        l->setNotchSize(30);
        m = l;
    } else {
        m = rectMeasurement<ZMeasurementRect>(rect);
    }
    m->setPen(noPen ? QPen(Qt::NoPen) : QPen(penColour, 2));

    QGraphicsScene scene;
    auto item = new ZGIRectWithoutRotationWithArrow(m);
    scene.addItem(item);
    item->setArrowLine(line);
    QCOMPARE(item->arrowLine(), line);
    QCOMPARE(item->cacheMode(), QGraphicsItem::NoCache);
    // The bounds cover the line, and with the pen where it is painted.
    if (line.length() > 0)
        QVERIFY(itemtest::covers(item->boundingRect(), QRectF(line.p1(), line.p2())));
    if (arrowDrawn)
        QVERIFY(itemtest::covers(item->boundingRect(), QRectF(line.p1(), line.p2()).adjusted(-1, -1, 1, 1)));

    itemtest::Render render(scene, QRectF(-50, -50, 300, 300));
    QVERIFY(render.near(QPointF(50, 20), fillColour));
    QCOMPARE(render.near(QPointF(50, 0), penColour), !noPen);

    const QLineF unit = QLineF(line.p2(), line.p1()).unitVector();
    const QPointF back = unit.p2() - unit.p1();
    const QPointF normal(-back.y(), back.x());
    // Midway along the line, and inside the head beside the line, where only
    // the filled head reaches.
    QCOMPARE(render.near(line.pointAt(0.5), penColour), arrowDrawn);
    QCOMPARE(render.near(line.p2() + back * 20 + normal * 4, penColour), arrowDrawn);
    // The head sits at the line's second point only.
    QVERIFY(!render.near(line.p1() - back * 20 + normal * 4, penColour));
}

// The item path is the rectangle plus the hit area mapped from the scene; a
// horizontal line still widens the bounds; a geometry change keeps the frame
// uncached.
void tst_FramesRects::arrowPathAndBounds()
{
    auto m = rectMeasurement<ZMeasurementLegendBase>(QRectF(60, 40, -60, -40));
    m->setNotchSize(10);
    QGraphicsScene scene;
    auto item = new ZGIRectWithoutRotationWithArrow(m);
    scene.addItem(item);
    item->setPos(50, 50);

    QCOMPARE(item->shapeOfCenterRect().boundingRect(), QRectF(0, 0, 60, 40));
    QCOMPARE(item->path().boundingRect(), QRectF(0, 0, 60, 40));

    QPainterPath hit;
    hit.addRect(QRectF(300, 60, 40, 10));
    item->setArrowPainterPath(hit);
    QCOMPARE(item->arrowPainterPath(), hit);
    QCOMPARE(item->path().boundingRect(), QRectF(0, 0, 290, 40));
    QVERIFY(item->shape().contains(QPointF(270, 15)));
    QVERIFY(!item->shapeOfCenterRect().contains(QPointF(270, 15)));
    QVERIFY(scene.items(QPointF(320, 65)).contains(item));

    // A horizontal line far to the right of the rectangle and the hit area.
    const QLineF horizontal(60, 20, 1000, 20);
    item->setArrowLine(horizontal);
    const QRectF b = item->boundingRect();
    QVERIFY(b.right() >= 1000 + 1);
    QVERIFY(b.top() < 20 - 10.0 / 3 && b.bottom() > 20 + 10.0 / 3);
    QVERIFY(scene.items(QPointF(1040, 70), Qt::IntersectsItemBoundingRect).contains(item));

    // The base turns the device cache back on at a geometry change; the frame
    // does not keep it.
    m->setRect(QRectF(0, 0, 80, 50));
    QCOMPARE(item->cacheMode(), QGraphicsItem::NoCache);
    QCOMPARE(item->path().boundingRect(), QRectF(0, 0, 290, 50));

    // An empty hit area leaves only the rectangle.
    item->setArrowPainterPath(QPainterPath());
    QCOMPARE(item->path().boundingRect(), QRectF(0, 0, 80, 50));

    // A new line within the bounds is only stored: the owner repaints. A new
    // hit area rebuilds the path and repaints at once.
    item->setArrowLine(QLineF());
    QCoreApplication::processEvents();
    QSignalSpy changed(&scene, &QGraphicsScene::changed);
    const QRectF bounds = item->boundingRect();
    item->setArrowLine(QLineF(70, 25, 120, 60));
    QCoreApplication::processEvents();
    QCOMPARE(item->boundingRect(), bounds);
    QCOMPARE(changed.count(), 0);
    item->setArrowPainterPath(hit);
    QCOMPARE(item->path().boundingRect(), QRectF(0, 0, 290, 50));
    QTRY_VERIFY(changed.count() > 0);
}

ZS_TEST_MAIN(tst_FramesRects)
#include "tst_frames_rects.moc"
