/*
 * Tests the scene items of the three-point and the four-point angle against the measurements they
 * show. Data rows set up a measurement, an item is built on it and placed in a scene, and the
 * outline, notches and bounds are compared with values worked out from the points. Rendered
 * pictures and a recording paint device then show what is really painted. Two further tests change
 * the measurement after the item exists, to check that the item and the scene's index follow.
 */
#include "ZTestApplication.h"
#include "ItemTestSupport.h"

#include <IZGItemBase.h>
#include <ZGIAngle.h>
#include <ZGIAngle4P.h>

#include <ZMeasurementAngle.h>
#include <ZMeasurementAngle4P.h>

#include <QtTest/QTest>
#include <QtWidgets/QGraphicsScene>

using namespace itemtest;

namespace {

// The vertex is the second argument, as in setPoints(), with the leg ends on either side. The blue
// pen is what the rendering test looks for.
QSharedPointer<ZMeasurementAngle> makeAngle(const QPointF &a, const QPointF &c, const QPointF &b)
{
    auto m = QSharedPointer<ZMeasurementAngle>::create();
    m->setPoints(a, c, b);
    m->setPen(QPen(Qt::blue, 2));
    return m;
}

// Which of the two points the notch subpaths sit at.
bool notchAt(const QPainterPath &notches, const QPointF &p)
{
    // A tick can be a straight line, whose bounding rectangle has no width or no height and so
    // contains no point. Growing it by 0.5 lets a point on the mark count as inside.
    for (const QPolygonF &part : notches.toSubpathPolygons()) {
        if (grown(part.boundingRect(), 0.5).contains(p))
            return true;
    }
    return false;
}

} // namespace

class tst_ShapesAngles : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this after a test function has run for a row. No event loop turns in between, so
    // objects waiting for deferred deletion are released here.
    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    void angle_data();
    void angle();
    void angleFollowsGeometry();
    void angle4P_data();
    void angle4P();
    void angle4PFollowsGeometry();
};

// Path, end marks, notches, bounds and rendering of the three-point angle.
void tst_ShapesAngles::angle_data()
{
    QTest::addColumn<int>("endNotch");
    QTest::addColumn<int>("beginNotch");
    QTest::addColumn<double>("notchSize");
    QTest::addColumn<bool>("selected");

    QTest::newRow("arrow at A, tick at B") << int(ZM::Arrow) << int(ZM::Tick) << 10.0 << false;
    QTest::newRow("arrow at A, tick at B, selected") << int(ZM::Arrow) << int(ZM::Tick) << 10.0 << true;
    QTest::newRow("only the begin notch") << int(ZM::NoNotch) << int(ZM::Arrow) << 10.0 << false;
    QTest::newRow("no notches") << int(ZM::NoNotch) << int(ZM::NoNotch) << 10.0 << false;
    // An arrow head wider than the room for the selection look.
    QTest::newRow("large arrow at A") << int(ZM::Arrow) << int(ZM::NoNotch) << 90.0 << false;
}

void tst_ShapesAngles::angle()
{
    QFETCH(int, endNotch);
    QFETCH(int, beginNotch);
    QFETCH(double, notchSize);
    QFETCH(bool, selected);

    const QPointF a(100, 0), c(0, 0), b(0, 100);
    const auto m = makeAngle(a, c, b);
    m->setEndNotch(ZM::NotchShape(endNotch));
    m->setBeginNotch(ZM::NotchShape(beginNotch));
    m->setNotchSize(notchSize);
    m->setSelected(selected);

    QGraphicsScene scene;
    auto *item = new ZGIAngle(m);
    scene.addItem(item);
    const IZGItemBase *base = item;

    QCOMPARE(item->path().toSubpathPolygons(), (QList<QPolygonF>{QPolygonF({a, c, b})}));
    // Both end lines start at the vertex and run outward, while the path runs from one leg end
    // through the vertex to the other.
    QCOMPARE(base->endLines(), (QList<QLineF>{QLineF(c, a), QLineF(c, b)}));
    // The end notch at A, the begin notch at B.
    const QPainterPath notches = base->notchPath();
    QCOMPARE(notchAt(notches, a), endNotch != ZM::NoNotch);
    QCOMPARE(notchAt(notches, b), beginNotch != ZM::NoNotch);

    // Being selected adds 48 to the margin of 20, so the bounds reach 68 beyond the measurement.
    const double h = selected ? 48 : 0;
    const QRectF baseRule = grown(m->boundingRect(), 20 + h);
    // With a mark size of 10 the margin alone sets the bounds, so they must match exactly. At 90
    // the arrow may reach further, and the bounds are only required to cover both.
    if (notchSize <= 10)
        QCOMPARE(item->boundingRect(), baseRule);
    QVERIFY(covers(item->boundingRect(), baseRule));
    QVERIFY(covers(item->boundingRect(), notches.boundingRect()));

    const Render render(scene, QRectF(-80, -80, 260, 260));
    // The first two points lie halfway along the legs, the third lies off both of them.
    QVERIFY(render.inked(QPointF(50, 0)));
    QVERIFY(render.inked(QPointF(0, 50)));
    QVERIFY(!render.inked(QPointF(60, 60)));
    if (notchSize > 10) {
        // The arrow head's flank, beyond the base rule's margin, is not cut
        // by the item's device cache.
        QVERIFY(render.hasColourNear(QPointF(20, -25), Qt::blue));
    }
}

void tst_ShapesAngles::angleFollowsGeometry()
{
    const auto m = makeAngle(QPointF(100, 0), QPointF(0, 0), QPointF(0, 100));
    m->setEndNotch(ZM::Arrow);
    m->setNotchSize(10);
    QGraphicsScene scene;
    auto *item = new ZGIAngle(m);
    scene.addItem(item);
    const IZGItemBase *base = item;
    // Half a unit off the leg is still within its stroke. The query also makes the scene record
    // the item at its old place, which the later queries need to show that the move was noticed.
    QVERIFY(scene.items(QPointF(50, -0.5)).contains(item));

    m->setPoints(QPointF(1100, 1000), QPointF(1000, 1000), QPointF(1000, 1100));
    QCOMPARE(item->path().toSubpathPolygons().value(0),
             QPolygonF({QPointF(1100, 1000), QPointF(1000, 1000), QPointF(1000, 1100)}));
    QCOMPARE(item->boundingRect(), grown(m->boundingRect(), 20));
    // The scene index dropped the old place and took the new one.
    QVERIFY(!scene.items(QRectF(-30, -30, 160, 160), Qt::IntersectsItemBoundingRect).contains(item));
    QVERIFY(scene.items(QPointF(1050, 999.5)).contains(item));
    QVERIFY(notchAt(base->notchPath(), QPointF(1100, 1000)));

    // A shape change is taken up through the geometry signal, a size change
    // through its own.
    m->setEndNotch(ZM::NoNotch);
    // No begin notch was set, so removing the end notch leaves nothing.
    QVERIFY(base->notchPath().isEmpty());
    m->setBeginNotch(ZM::Tick);
    const QPainterPath small = base->notchPath();
    // The size goes from 10 to 30 with the shape unchanged, so a wider path can come only from the
    // size signal.
    m->setNotchSize(30);
    QVERIFY(base->notchPath().boundingRect().width() > small.boundingRect().width());

    const QPen pen(Qt::red, 5);
    m->setPen(pen);
    QCOMPARE(item->pen(), pen);

    const Render render(scene, QRectF(900, 900, 300, 300));
    QVERIFY(render.hasColourNear(QPointF(1050, 1000), Qt::red));
}

// Bounds and construction lines of the four-point angle: lines a-b along
// y = 0 and c-d along x = cx meet at (cx, 0).
void tst_ShapesAngles::angle4P_data()
{
    QTest::addColumn<double>("cx");
    QTest::addColumn<bool>("parallel");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<int>("drawnLines");

    QTest::newRow("meeting") << 200.0 << false << false << 2;
    QTest::newRow("meeting, selected") << 200.0 << false << true << 2;
    // The first construction line is exactly 100000 long.
    QTest::newRow("one line of 100000") << 100100.0 << false << false << 1;
    QTest::newRow("one line of 99999") << 100099.0 << false << false << 2;
    // Parallel rows use fixed points and ignore cx. Such lines never meet, so there is nothing to
    // construct.
    QTest::newRow("parallel") << 200.0 << true << false << 0;
    QTest::newRow("parallel, selected") << 200.0 << true << true << 0;
}

void tst_ShapesAngles::angle4P()
{
    QFETCH(double, cx);
    QFETCH(bool, parallel);
    QFETCH(bool, selected);
    QFETCH(int, drawnLines);

    auto m = QSharedPointer<ZMeasurementAngle4P>::create();
    if (parallel)
        m->setAll(QPointF(0, 0), QPointF(100, 0), QPointF(0, 50), QPointF(100, 50));
    else
        m->setAll(QPointF(0, 0), QPointF(100, 0), QPointF(cx, 50), QPointF(cx, 150));
    m->setPen(QPen(Qt::red, 6, Qt::SolidLine, Qt::FlatCap));
    m->setSelected(selected);

    QGraphicsScene scene;
    auto *item = new ZGIAngle4P(m);
    scene.addItem(item);

    // The two measured segments are separate subpaths, not joined at the crossing.
    QCOMPARE(subpathCount(item->path()), 2);
    const ZMeasurementAngle4P::ConstructionGeometry g = m->constructionGeometry();
    const double h = selected ? 48 : 0;
    QRectF expected = m->boundingRect();
    for (const QLineF &line : {g.constructionLine1, g.constructionLine2}) {
        // The same limit as for drawing: a line that is not drawn must not stretch the bounds
        // either.
        if (!line.isNull() && line.length() < 100000)
            expected |= QRectF(line.p1(), line.p2()).normalized();
    }
    expected = grown(expected.normalized(), h);
    // Checked from both sides: the bounds must cover the expected rectangle but may exceed it by
    // no more than 6, the full pen width.
    QVERIFY(covers(item->boundingRect(), expected));
    // Only the pens' reach is added: no fixed margin.
    QVERIFY(covers(grown(expected, 6), item->boundingRect()));

    // The construction lines are dashed, cosmetic and 1.5 wide in the pen's
    // colour, whatever the measurement's pen.
    RecordingDevice device;
    // Recording the paint calls gives access to the pens themselves, which a picture would not.
    // The measured segments do not appear among the recorded lines, so the count is that of the
    // construction lines.
    device.paintItem(item);
    QCOMPARE(device.lines.size(), drawnLines);
    for (const RecordingDevice::Lines &entry : device.lines) {
        QCOMPARE(entry.lines.size(), 1);
        QCOMPARE(entry.pen.style(), Qt::DashLine);
        QVERIFY(entry.pen.isCosmetic());
        QCOMPARE(entry.pen.widthF(), 1.5);
        QCOMPARE(entry.pen.color(), QColor(Qt::red));
    }
    // No notches, no end marks.
    QVERIFY(static_cast<IZGItemBase *>(item)->notchPath().isEmpty());
    QVERIFY(static_cast<IZGItemBase *>(item)->endLines().isEmpty());

    // The rows with a far crossing are left out, since their second segment lies well outside this
    // 400 unit picture.
    if (cx < 1000) {
        const Render render(scene, QRectF(-100, -100, 400, 400));
        QVERIFY(render.hasColourNear(QPointF(50, 0), Qt::red));
        // A point halfway along the second segment, which is horizontal at y = 50 when parallel
        // and upright at x = cx otherwise.
        QVERIFY(render.hasColourNear(parallel ? QPointF(50, 50) : QPointF(cx, 100), Qt::red));
    }
}

void tst_ShapesAngles::angle4PFollowsGeometry()
{
    auto m = QSharedPointer<ZMeasurementAngle4P>::create();
    m->setAll(QPointF(0, 0), QPointF(100, 0), QPointF(200, 50), QPointF(200, 150));
    QGraphicsScene scene;
    auto *item = new ZGIAngle4P(m);
    scene.addItem(item);
    const QRectF before = item->boundingRect();
    QVERIFY(before.contains(QPointF(150, 0)));

    // Parallel now: the construction lines go, and with them their bounds.
    m->setAll(QPointF(0, 0), QPointF(100, 0), QPointF(0, 50), QPointF(100, 50));
    // The new points end at x = 100, so 150 is far outside unless the old construction line still
    // counts.
    QVERIFY(!item->boundingRect().contains(QPointF(150, 0)));
    // This square lies on the old second segment at x = 200. Finding the item there would mean
    // that the scene was not told of the change.
    QVERIFY(!scene.items(QRectF(190, 90, 20, 20), Qt::IntersectsItemBoundingRect).contains(item));
    RecordingDevice device;
    device.paintItem(item);
    QCOMPARE(device.lines.size(), 0);
    // Index 1 is the second segment. value() gives an empty polygon if it is missing, so the
    // comparison fails instead of reading past the list.
    QCOMPARE(item->path().toSubpathPolygons().value(1), QPolygonF({QPointF(0, 50), QPointF(100, 50)}));
}

ZS_TEST_MAIN(tst_ShapesAngles)
#include "tst_shapes_angles.moc"
