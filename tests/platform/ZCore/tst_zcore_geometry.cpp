/*
 * Checks the geometry and rounding helpers against results worked out by hand or taken from Qt
 * itself. Most cases are table rows that feed one short test function each. Coordinates are screen
 * coordinates with y growing downwards, so a direction that points up lowers y. Angles are in
 * degrees, but their sense differs between the helpers, and the tests pin down which one each
 * uses.
 */
#include <GeometryUtils.h>
#include <MathUtils.h>
#include <ZRotateAngle.h>
#include <ZValue.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsRectItem>

#include <cmath>
#include <limits>

namespace {

bool near(const QPointF &a, const QPointF &b)
{
    // The tolerance is absolute and absorbs the rounding of sine and cosine in the transforms.
    return QLineF(a, b).length() < 1e-9;
}

QPolygonF square(double x, double y, double side)
{
    // A polygon made from a rectangle is closed: it has five points, the last repeating the first
    // corner.
    return QPolygonF(QRectF(x, y, side, side));
}

} // namespace

class TestZCoreGeometry : public QObject
{
    Q_OBJECT

private slots:
    void angleLine_data();
    void angleLine();
    void rotationAboutPoint();
    void rotateAngleMatchesGraphicsItem_data();
    void rotateAngleMatchesGraphicsItem();
    void arrowLine_data();
    void arrowLine();
    void roundToStep_data();
    void roundToStep();
    void value();
};

void TestZCoreGeometry::angleLine_data()
{
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<double>("angle");
    QTest::addColumn<double>("offset");
    QTest::addColumn<double>("length");
    QTest::addColumn<QPointF>("end");
    QTest::newRow("east") << QPointF(1, 1) << 0.0 << 0.0 << 10.0 << QPointF(11, 1);
    // The angles add up to 30 + 60 = 90, which is up, so y goes from 1 to 1 - 10 = -9 and x stays.
    QTest::newRow("offset adds: up") << QPointF(1, 1) << 30.0 << 60.0 << 10.0 << QPointF(1, -9);
    QTest::newRow("minus 90: down") << QPointF(0, 0) << 0.0 << -90.0 << 5.0 << QPointF(0, 5);
    QTest::newRow("west") << QPointF(2, 3) << 180.0 << 0.0 << 50000.0 << QPointF(-49998, 3);
}

void TestZCoreGeometry::angleLine()
{
    QFETCH(QPointF, from);
    QFETCH(double, angle);
    QFETCH(double, offset);
    QFETCH(double, length);
    QFETCH(QPointF, end);
    // A segment that starts at the point: callers rely on it being one-sided.
    const QLineF line = GeometryUtils::createAngleLineFrom(from, angle, offset, length);
    QCOMPARE(line.p1(), from);
    QVERIFY2(QLineF(line.p2(), end).length() < 1e-6, qPrintable(QStringLiteral("%1,%2").arg(line.x2()).arg(line.y2())));
    QVERIFY(std::abs(line.length() - length) < 1e-6);
}

void TestZCoreGeometry::rotationAboutPoint()
{
    // Counter-clockwise on screen: a quarter turn takes east to up.
    const QTransform t = GeometryUtils::transformForPointAndAngle(QPointF(10, 0), 90);
    // The point lies 10 to the right of the centre (10, 0) and ends 10 above it, at (10, -10). The
    // centre itself must not move.
    QVERIFY(near(t.map(QPointF(20, 0)), QPointF(10, -10)));
    QVERIFY(near(t.map(QPointF(10, 0)), QPointF(10, 0)));
    // Turning a segment about its middle by (cursor angle - handle angle)
    // brings the handle direction onto the cursor.
    const QLineF segment(0, 0, 20, 0);
    // The handle stands at 90 and the cursor at 135, so the segment turns by 45 and its direction
    // goes from 0 to 45.
    const QTransform turn = GeometryUtils::transformForPointAndAngle(segment.pointAt(0.5), 135 - 90);
    QVERIFY(std::abs(QLineF(turn.map(segment.p1()), turn.map(segment.p2())).angle() - 45) < 1e-9);
    // An angle that is not a number gives the identity, so no NaN gets into the mapped
    // coordinates.
    QVERIFY(GeometryUtils::transformForPointAndAngle(QPointF(1, 1), std::nan("")).isIdentity());
}

void TestZCoreGeometry::rotateAngleMatchesGraphicsItem_data()
{
    QTest::addColumn<double>("angle");
    QTest::addColumn<QPointF>("origin");
    QTest::newRow("30 about (5,7)") << 30.0 << QPointF(5, 7);
    QTest::newRow("-120 about (-3,40)") << -120.0 << QPointF(-3, 40);
    QTest::newRow("0") << 0.0 << QPointF(9, 9);
}

void TestZCoreGeometry::rotateAngleMatchesGraphicsItem()
{
    QFETCH(double, angle);
    QFETCH(QPointF, origin);
    // The item has no parent and stays at position (0, 0), so its scene transform is just the
    // rotation about the origin point.
    QGraphicsRectItem item(0, 0, 10, 10);
    item.setTransformOriginPoint(origin);
    item.setRotation(angle);

    ZRotateAngle r;
    // The same angle goes to both sides unchanged. ZRotateAngle thus follows QGraphicsItem, where
    // positive turns clockwise on screen, the opposite of transformForPointAndAngle.
    r.setAngle(angle, origin);
    QTransform t(1, 2, 3, 4, 5, 6); // overwritten, not combined
    r.transform(&t);
    r.transform(nullptr);
    for (const QPointF p : {QPointF(0, 0), QPointF(10, 0), QPointF(3, -8)}) {
        QVERIFY(near(t.map(p), item.sceneTransform().map(p)));
        QVERIFY(near(r.transform().map(p), item.sceneTransform().map(p)));
    }
}

void TestZCoreGeometry::arrowLine_data()
{
    QTest::addColumn<QPolygonF>("from");
    QTest::addColumn<QPolygonF>("to");
    QTest::addColumn<QLineF>("expected");
    // The facing edges are 10 apart at every y from 0 to 10. The expected line settles this tie at
    // y = 0.
    QTest::newRow("side by side") << square(0, 0, 10) << square(20, 0, 10) << QLineF(10, 0, 20, 0);
    // The corner (5, 5) points at the top edge of the target, which lies at y = 8, so the gap is
    // 3.
    QTest::newRow("corner to edge") << QPolygonF({QPointF(0, 0), QPointF(10, 0), QPointF(5, 5)})
                                    << square(-5, 8, 20) << QLineF(5, 5, 5, 8);
    // The polygon does not repeat its first point. The nearest spot, (5, 5), lies on the implied
    // edge from (10, 0) back to (0, 10); without that edge a corner farther away would be chosen.
    QTest::newRow("closing edge counts") << QPolygonF({QPointF(0, 10), QPointF(0, 0), QPointF(10, 0)})
                                         << QPolygonF({QPointF(20, 20), QPointF(30, 30)})
                                         << QLineF(5, 5, 20, 20);
    // Both target points are equal, so the edge has no length and projecting onto it must not
    // divide by zero.
    QTest::newRow("to a point") << square(0, 0, 10) << QPolygonF({QPointF(15, 5), QPointF(15, 5)})
                                << QLineF(10, 5, 15, 5);
    // The outlines meet at (10, 5) and (5, 10). The result is a line of no length at the first of
    // these.
    QTest::newRow("crossing") << square(0, 0, 10) << square(5, 5, 10) << QLineF(10, 5, 10, 5);
    QTest::newRow("empty") << QPolygonF() << square(0, 0, 1) << QLineF();
}

void TestZCoreGeometry::arrowLine()
{
    QFETCH(QPolygonF, from);
    QFETCH(QPolygonF, to);
    QFETCH(QLineF, expected);
    const QLineF line = MathUtils::findArrowLine(from, to);
    QVERIFY2(near(line.p1(), expected.p1()) && near(line.p2(), expected.p2()),
             qPrintable(QStringLiteral("%1,%2 %3,%4").arg(line.x1()).arg(line.y1()).arg(line.x2()).arg(line.y2())));
}

void TestZCoreGeometry::roundToStep_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<qint64>("step");
    QTest::addColumn<qint64>("expected");
    const qint64 max = std::numeric_limits<qint64>::max();
    const qint64 min = std::numeric_limits<qint64>::min();
    QTest::newRow("multiple") << qint64(12) << qint64(4) << qint64(12);
    QTest::newRow("below half") << qint64(13) << qint64(4) << qint64(12);
    QTest::newRow("half goes up") << qint64(14) << qint64(4) << qint64(16);
    QTest::newRow("above half") << qint64(15) << qint64(4) << qint64(16);
    // The remainder is 2 and half the step is 2.5, so 7 goes down to 5. Halving the step in
    // integers gives 2 and would wrongly send it up to 10.
    QTest::newRow("odd step") << qint64(7) << qint64(5) << qint64(5);
    QTest::newRow("zero") << qint64(0) << qint64(8) << qint64(0);
    QTest::newRow("negative below half") << qint64(-13) << qint64(4) << qint64(-12);
    // Halves go towards the larger number, not away from zero: -14 lies midway between -16 and -12
    // and becomes -12.
    QTest::newRow("negative half goes up") << qint64(-14) << qint64(4) << qint64(-12);
    QTest::newRow("negative above half") << qint64(-15) << qint64(4) << qint64(-16);
    QTest::newRow("step 1") << qint64(37) << qint64(1) << qint64(37);
    // A step of zero or less means no rounding, and the value comes back as it is.
    QTest::newRow("step 0") << qint64(37) << qint64(0) << qint64(37);
    QTest::newRow("negative step") << qint64(37) << qint64(-4) << qint64(37);
    // The largest qint64 ends in 7, so the nearest multiple of 10 would be out of range. The
    // multiple below is expected instead; the next row mirrors this at the bottom.
    QTest::newRow("top of range") << max << qint64(10) << (max / 10) * 10;
    QTest::newRow("bottom of range") << min << qint64(10) << (min / 10) * 10;
    // Adding half the step before dividing would overflow here, although the result, max, fits.
    QTest::newRow("step of the whole range") << max - 1 << max << max;
}

// The camera's integer features take offsets that are multiples of their step.
void TestZCoreGeometry::roundToStep()
{
    QFETCH(qint64, value);
    QFETCH(qint64, step);
    QFETCH(qint64, expected);
    QCOMPARE(MathUtils::roundIntegerValueToNearest(value, step), expected);
}

void TestZCoreGeometry::value()
{
    QVERIFY(ZValue(200000) > ZValue(100000));
    QVERIFY(!(ZValue(100000) > ZValue(100000)));
    QCOMPARE(ZValue().value(), 0.0);
    QCOMPARE(ZValue(2.5).value(), 2.5);
}

// QGraphicsRectItem belongs to Qt Widgets, so this test runs with a QApplication instead of the
// guiless main.
QTEST_MAIN(TestZCoreGeometry)
#include "tst_zcore_geometry.moc"
