/*
 * Checks the geometry that graphics items derive from segment measurements: path, end lines, notch
 * outline and bounding rectangle. Small helpers build measurements with a notch size of 10, an
 * item is constructed on top of one, and its geometry is compared with values calculated from the
 * same measurement. Other tests change the measurement after the item exists and expect the item
 * to follow, with no call on the item in between. The last test looks at item flags and at the
 * cursors that follow signals of the item's proxy.
 */
#include "ZTestApplication.h"

#include <ZGISegment.h>
#include <ZGISegment3p.h>
#include <ZGISegmentWithNotches.h>

#include <ZMGeometryUtils.h>
#include <ZMeasurementSegment.h>
#include <ZMeasurementSegment3p.h>
#include <ZMeasurementSegmentWithNotches.h>

#include <QtTest/QTest>
#include <QtWidgets/QGraphicsScene>

#include <memory>

namespace {

// Each sub-path begins with a MoveTo element, so counting these counts the sub-paths. This holds
// for a segment of zero length too, where the LineTo may be missing but the MoveTo stays.
int subpathCount(const QPainterPath &path)
{
    int n = 0;
    for (int i = 0; i < path.elementCount(); ++i)
        n += path.elementAt(i).isMoveTo() ? 1 : 0;
    return n;
}

// Moves all four sides outward, so width and height each grow by twice the amount: 100 x 0 grown
// by 20 becomes 140 x 40. The rectangle has to be normalized first, because with a negative width
// the same shifts would bring the sides closer together.
QRectF grown(const QRectF &r, double by)
{
    return r.adjusted(-by, -by, by, by);
}

// The two ends carry different marks, so an item that mixed up begin and end would fail the
// comparison in geometry().
QSharedPointer<ZMeasurementSegmentWithNotches> notched(const QLineF &line)
{
    auto m = QSharedPointer<ZMeasurementSegmentWithNotches>::create();
    m->setLine(line);
    m->setNotchSize(10);
    m->setBeginNotch(ZM::Arrow);
    m->setEndNotch(ZM::Tick);
    return m;
}

// Both ends get an arrow here. The segment that is finally measured is not calculated by the
// helper; tests read it back with offsetSegment().
QSharedPointer<ZMeasurementSegment3p> threePoint(const QPointF &p1, const QPointF &p2, const QPointF &p3)
{
    auto m = QSharedPointer<ZMeasurementSegment3p>::create();
    m->setP1(p1);
    m->setP2(p2);
    m->setP3(p3);
    m->setNotchSize(10);
    m->setBeginNotch(ZM::Arrow);
    m->setEndNotch(ZM::Arrow);
    return m;
}

} // namespace

// QtTest runs the private slots in turn. A slot whose name ends in _data supplies the rows for the
// slot of the same name without that ending, which then runs once per row.
class tst_ItemsSegments : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test row. Objects given to deleteLater() wait for an event loop, and the
    // tests start none, so the pending deletions are carried out here and do not leak into the
    // next row.
    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    void geometry_data();
    void geometry();
    void notchChangeRebuildsNotches();
    void threePointFollowsEveryPoint_data();
    void threePointFollowsEveryPoint();
    void itemKindsAndCursors();
};

// Path, end marks, notches and bounds of the three segment items, selected
// and not, of normal and of zero length.
void tst_ItemsSegments::geometry_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("zeroLength");

    // Three kinds, selected or not, zero length or not: 12 rows, with names such as "notched
    // selected zero length".
    for (const char *kind : {"segment", "notched", "3p"}) {
        for (bool selected : {false, true}) {
            for (bool zero : {false, true})
                QTest::addRow("%s%s%s", kind, selected ? " selected" : "", zero ? " zero length" : "")
                    << QString::fromLatin1(kind) << selected << zero;
        }
    }
}

void tst_ItemsSegments::geometry()
{
    QFETCH(QString, kind);
    QFETCH(bool, selected);
    QFETCH(bool, zeroLength);

    // The zero-length line lies at (30, 40) and not at the origin, so an item that fell back to
    // default points would be noticed.
    const QLineF line = zeroLength ? QLineF(30, 40, 30, 40) : QLineF(0, 0, 100, 0);
    // Additional room expected on each side while selected. The three-point branch does not use
    // it.
    const double h = selected ? 48 : 0;

    if (kind == "segment") {
        auto m = QSharedPointer<ZMeasurementSegment>::create();
        m->setLine(line);
        m->setSelected(selected);
        ZGISegment item(m);
        QCOMPARE(subpathCount(item.path()), 1);
        QCOMPARE(QPointF(item.path().elementAt(0)), line.p1());
        // Each end line points towards the end it stands for: the first arrives at p1, the second
        // at p2. The order in the list is part of the comparison.
        QCOMPARE(item.endLines(), (QList<QLineF>{QLineF(line.p2(), line.p1()), line}));
        QVERIFY(item.notchPath().isEmpty());
        QCOMPARE(item.boundingRect(), grown(m->boundingRect().normalized(), 20 + h));
    } else if (kind == "notched") {
        const auto m = notched(line);
        m->setSelected(selected);
        ZGISegmentWithNotches item(m);
        QCOMPARE(subpathCount(item.path()), 1);
        QCOMPARE(item.endLines(), (QList<QLineF>{QLineF(line.p2(), line.p1()), line}));
        // A segment of length 0 gets no notches.
        QCOMPARE(item.notchPath().isEmpty(), zeroLength);
        if (!zeroLength) {
            // A notch belongs to the end its line points to, hence the reversed line for the begin
            // mark. Path comparison depends on the order of the elements, so the end notch has to
            // be added before the begin notch.
            QPainterPath expected =
                ZMGeometryUtils::getNotch(line, ZM::Tick, 10, item.path());
            expected.addPath(ZMGeometryUtils::getNotch(QLineF(line.p2(), line.p1()), ZM::Arrow, 10, item.path()));
            QCOMPARE(item.notchPath(), expected);
        }
        // The bounds have to enclose the notches as well as the line, plus 10 on each side, or 10
        // + 48 = 58 when selected.
        QPainterPath all = item.path();
        all.addPath(item.notchPath());
        QCOMPARE(item.boundingRect(), grown(all.boundingRect().normalized(), 10 + h));
    } else {
        // p1 and p2 picked, p3 the offset: here the measured segment lies at y = 30.
        const QPointF p1 = line.p1();
        const QPointF p2 = line.p2();
        const auto m = threePoint(p1, p2, p1 + QPointF(0, 30));
        m->setSelected(selected);
        ZGISegment3p item(m);
        const QLineF os = m->offsetSegment();
        // Two connecting lines, from p1 and from p2, and the offset segment itself. The count is
        // required at zero length as well; the polygons are compared just for the normal length.
        QCOMPARE(subpathCount(item.path()), 3);
        if (!zeroLength) {
            const QList<QPolygonF> parts = item.path().toSubpathPolygons();
            QCOMPARE(parts.size(), 3);
            QCOMPARE(parts.at(0), QPolygonF({p1, os.p1()}));
            QCOMPARE(parts.at(1), QPolygonF({p2, os.p2()}));
            QCOMPARE(parts.at(2), QPolygonF({os.p1(), os.p2()}));
        }
        QCOMPARE(item.endLines(), (QList<QLineF>{QLineF(os.p2(), os.p1()), os}));
        QPainterPath all = item.path();
        all.addPath(item.notchPath());
        // Room of 50 whether or not the measurement is selected.
        QCOMPARE(item.boundingRect(), grown(all.boundingRect(), 50));
        QCOMPARE(item.notchPath().isEmpty(), zeroLength);
    }
}

void tst_ItemsSegments::notchChangeRebuildsNotches()
{
    QGraphicsScene scene;
    const auto m = notched(QLineF(0, 0, 100, 0));
    // Passed to the scene below, which takes ownership and deletes the item.
    auto item = new ZGISegmentWithNotches(m);
    scene.addItem(item);
    const QPainterPath before = item->notchPath();
    const QRectF boundsBefore = item->boundingRect();

    // Just the measurement is touched; the item has to rebuild its notches by itself.
    m->setBeginNotch(ZM::Tick);
    QPainterPath expected = ZMGeometryUtils::getNotch(m->line(), ZM::Tick, 10, item->path());
    expected.addPath(ZMGeometryUtils::getNotch(QLineF(m->line().p2(), m->line().p1()), ZM::Tick, 10, item->path()));
    QCOMPARE(item->notchPath(), expected);
    QVERIFY(item->notchPath() != before);

    // Notches of size 40 reach further across the line than those of size 10, so the bounds have
    // to grow in height.
    m->setNotchSize(40);
    QVERIFY(item->boundingRect().height() > boundsBefore.height());
    m->setEndNotch(ZM::NoNotch);
    m->setBeginNotch(ZM::NoNotch);
    QVERIFY(item->notchPath().isEmpty());

    // A new pen must reach the item and still leave the path as it was, since the path describes
    // the line without its width.
    const QPen pen(Qt::green, 3);
    const QPainterPath path = item->path();
    m->setPen(pen);
    QCOMPARE(item->pen(), pen);
    QCOMPARE(item->path(), path);
}

void tst_ItemsSegments::threePointFollowsEveryPoint_data()
{
    QTest::addColumn<int>("point");
    QTest::newRow("p1") << 1;
    QTest::newRow("p2") << 2;
    QTest::newRow("p3") << 3;
}

void tst_ItemsSegments::threePointFollowsEveryPoint()
{
    QFETCH(int, point);
    const auto m = threePoint(QPointF(0, 0), QPointF(100, 0), QPointF(0, 30));
    ZGISegment3p item(m);
    // Gives each row its own target: (7, 51) for p1, (14, 52) for p2 and (21, 53) for p3.
    const QPointF moved(point * 7.0, 50 + point);
    if (point == 1)
        m->setP1(moved);
    else if (point == 2)
        m->setP2(moved);
    else
        m->setP3(moved);
    // Read after the move, so the expected parts come from the new points while the item was built
    // from the old ones.
    const QLineF os = m->offsetSegment();
    const QList<QPolygonF> parts = item.path().toSubpathPolygons();
    QCOMPARE(parts.size(), 3);
    QCOMPARE(parts.at(0), QPolygonF({m->p1(), os.p1()}));
    QCOMPARE(parts.at(1), QPolygonF({m->p2(), os.p2()}));
    QCOMPARE(parts.at(2), QPolygonF({os.p1(), os.p2()}));
    QCOMPARE(item.endLines().constLast(), os);
}

void tst_ItemsSegments::itemKindsAndCursors()
{
    QGraphicsScene scene;
    auto m = QSharedPointer<ZMeasurementSegment>::create();
    m->setLine(QLineF(0, 0, 100, 0));
    auto item = new ZGISegment(m);
    scene.addItem(item);
    QVERIFY(item->acceptHoverEvents());
    QCOMPARE(item->cacheMode(), QGraphicsItem::DeviceCoordinateCache);
    QVERIFY(item->data(ZGItemData::key()).canConvert<ZGItemData>());
    QCOMPARE(item->data(ZGItemData::key()).value<ZGItemData>(), ZGItemData());
    QVERIFY(!item->isTextLike());
    QVERIFY(item->highlightPath().isEmpty());
    // Masked to the two flags of interest; other flags of the item may be set without failing the
    // test.
    QCOMPARE(item->flags() & (QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemIsMovable),
             QGraphicsItem::GraphicsItemFlags());
    // The proxy's signals are emitted by hand, so no mouse event or view is needed to see the
    // cursor change from open to closed hand.
    Q_EMIT item->proxy()->hoverEnter();
    QCOMPARE(item->cursor().shape(), Qt::OpenHandCursor);
    Q_EMIT item->proxy()->pressed(Qt::LeftButton, Qt::NoModifier);
    QCOMPARE(item->cursor().shape(), Qt::ClosedHandCursor);
}

ZS_TEST_MAIN(tst_ItemsSegments)
#include "tst_items_segments.moc"
