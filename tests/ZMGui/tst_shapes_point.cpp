/*
 * Checks that ZGIPoint draws its measurement's point as a small plus-shaped marker filled with the
 * measurement's brush. The marker lives in the item's path in scene coordinates, and the item's
 * own position stays at the origin. Tests set up a ZMeasurementPoint, wrap it in an item and
 * compare path, pen, brush, bounds and rendered pixels. Later changes go through the measurement
 * and must show in the item at once.
 */
#include "ZTestApplication.h"
#include "ItemTestSupport.h"

#include <ZGIPoint.h>

#include <ZMeasurementPoint.h>

#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QGraphicsScene>

using namespace itemtest;

class tst_ShapesPoint : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    void marker_data();
    void marker();
    void followsPointAndStyle();
    void markerPaintsAsTwoBars_data();
    void markerPaintsAsTwoBars();
};

void tst_ShapesPoint::marker_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<double>("penWidth");
    QTest::addColumn<bool>("selected");

    // A pen of 1 reaches 5 + 0.5 from the point, well inside the room of 20, so the fixed room
    // decides the bounds. A pen of 40 reaches 5 + 20 = 25 and has to enlarge them.
    QTest::newRow("thin pen") << QPointF(100, 50) << 1.0 << false;
    QTest::newRow("thin pen, selected") << QPointF(100, 50) << 1.0 << true;
    // The pen's half width reaches past the room of 20 around the point.
    QTest::newRow("wide pen") << QPointF(100, 50) << 40.0 << false;
}

void tst_ShapesPoint::marker()
{
    QFETCH(QPointF, point);
    QFETCH(double, penWidth);
    QFETCH(bool, selected);

    auto m = QSharedPointer<ZMeasurementPoint>::create();
    m->setPoint(point);
    // A round join reaches half the pen's width from the outline and no further, which makes the
    // growth by penWidth / 2 below the full reach of the stroke.
    m->setPen(QPen(Qt::black, penWidth, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    m->setBrush(QColor(Qt::red));
    m->setSelected(selected);
    QGraphicsScene scene;
    auto *item = new ZGIPoint(m);
    scene.addItem(item);

    // A 10 by 2.5 bar and a 2.5 by 10 bar centred on the point.
    const QPainterPath marker = item->path();
    QCOMPARE(marker.boundingRect(), QRectF(point - QPointF(5, 5), QSizeF(10, 10)));
    QVERIFY(marker.contains(point + QPointF(-4.5, 0)));
    QVERIFY(marker.contains(point + QPointF(0, -4.5)));
    // Each bar extends 1.25 to either side of its axis, so a point 4 off both axes lies in the
    // empty corner between the arms.
    QVERIFY(!marker.contains(point + QPointF(-4, -4)));
    QCOMPARE(item->brush(), QBrush(Qt::red));

    const double h = selected ? 48 : 0;
    // For the point (100, 50) the bounds run from 80 to 120 in x, and from 32 to 168 when
    // selected.
    if (penWidth < 20)
        QCOMPARE(item->boundingRect(), grown(QRectF(point, point), 20 + h));
    QVERIFY(covers(item->boundingRect(), grown(marker.boundingRect(), penWidth / 2)));

    const Render render(scene, QRectF(0, 0, 200, 100));
    // With the wide pen the stroke spreads 20 inwards as well and hides the 2.5 thick red bars, so
    // the fill colour can be looked for only with thin pens.
    if (penWidth < 20) {
        QVERIFY(render.hasColourNear(point, Qt::red, 0));
        if (!selected)
            QVERIFY(!render.inked(point + QPointF(-4, -4)));
    } else {
        // The outer edge of the stroke, 20 beyond the marker's end, is drawn.
        QVERIFY(render.inked(point + QPointF(0, -5 - 19)));
    }
}

void tst_ShapesPoint::followsPointAndStyle()
{
    auto m = QSharedPointer<ZMeasurementPoint>::create();
    m->setPoint(QPointF(10, 10));
    QGraphicsScene scene;
    auto *item = new ZGIPoint(m);
    scene.addItem(item);

    m->setPoint(QPointF(500, 400));
    QCOMPARE(item->path().boundingRect().center(), QPointF(500, 400));
    // The path moves, not the item. Code that maps between item and scene coordinates can rely on
    // the two being equal here.
    QCOMPARE(item->pos(), QPointF(0, 0));
    QVERIFY(scene.items(QPointF(500, 400)).contains(item));
    // The old surroundings of (10, 10) must be empty in the scene's index too, not just on screen.
    QVERIFY(!scene.items(QRectF(0, 0, 30, 30), Qt::IntersectsItemBoundingRect).contains(item));

    m->setBrush(QColor(Qt::green));
    QCOMPARE(item->brush(), QBrush(Qt::green));
    const QPen pen(Qt::blue, 3);
    m->setPen(pen);
    QCOMPARE(item->pen(), pen);

    // A pen width change alone applies the whole pen and brush again.
    item->setPen(QPen(Qt::yellow));
    // The item's own pen and brush are overwritten behind the measurement's back. When the wider
    // pen arrives, the brush must return as well, although the measurement's brush did not change.
    item->setBrush(QBrush(Qt::NoBrush));
    QPen wider = pen;
    wider.setWidthF(30);
    m->setPen(wider);
    QCOMPARE(item->pen(), wider);
    QCOMPARE(item->brush(), QBrush(Qt::green));
    // Half of the pen's 30 on top of the marker's 5 is exactly 20, the edge of the fixed room.
    QVERIFY(covers(item->boundingRect(), grown(item->path().boundingRect(), 15)));

    const Render render(scene, QRectF(400, 300, 200, 200));
    QVERIFY(render.hasColourNear(QPointF(500, 400), Qt::blue, 0));
}

void tst_ShapesPoint::markerPaintsAsTwoBars_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QPen>("pen");

    QTest::newRow("thin") << QPointF(20, 20) << QPen(Qt::black, 1);
    // Fractional coordinates give partly covered pixels along the edges, where a small difference
    // in the outline would show.
    QTest::newRow("off the pixel grid") << QPointF(20.3, 19.6) << QPen(Qt::black, 1.5);
    QTest::newRow("wide, mitred") << QPointF(30, 30) << QPen(Qt::black, 6, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    QTest::newRow("wide, round") << QPointF(30, 30) << QPen(Qt::black, 6, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
    QTest::newRow("dashed") << QPointF(25.5, 25.5) << QPen(Qt::black, 1, Qt::DashLine);
}

// The marker is traced as one outline; it paints exactly the pixels of the
// union of its two bars.
void tst_ShapesPoint::markerPaintsAsTwoBars()
{
    QFETCH(QPointF, point);
    QFETCH(QPen, pen);

    auto m = QSharedPointer<ZMeasurementPoint>::create();
    m->setPoint(point);
    // The item stands on the stack and joins no scene, so nothing else deletes it, and it is
    // destroyed before the measurement.
    ZGIPoint item(m);

    QRectF horizontal(0, 0, 10, 2.5);
    QRectF vertical(0, 0, 2.5, 10);
    horizontal.moveCenter(point);
    vertical.moveCenter(point);
    QPainterPath h;
    h.addRect(horizontal);
    QPainterPath v;
    v.addRect(vertical);
    // United bars form a single outline. Two separate rectangles would also stroke the edges where
    // the bars cross.
    const QPainterPath bars = h.united(v);

    const auto paint = [&pen](const QPainterPath &path) {
        QImage image(60, 60, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(pen);
        painter.setBrush(QColor(Qt::red));
        painter.drawPath(path);
        return image;
    };
    // The same outline, point for point, from the same start, so dashes
    // fall alike.
    QCOMPARE(item.path(), bars);
    QCOMPARE(paint(item.path()), paint(bars));
}

ZS_TEST_MAIN(tst_ShapesPoint)
#include "tst_shapes_point.moc"
