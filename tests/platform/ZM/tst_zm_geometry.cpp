#include <ZMGeometryUtils.h>
#include <ZMeasurementAngle.h>
#include <ZMeasurementAngle4P.h>
#include <ZMeasurementCircle3p.h>
#include <ZMeasurementCircleInside3p.h>
#include <ZMeasurementEllipse3p.h>
#include <ZMeasurementGroup.h>
#include <ZMeasurementMicrometer.h>
#include <ZMeasurementParallel.h>
#include <ZMeasurementPoint.h>
#include <ZMeasurementRect.h>
#include <ZMeasurementSegment3p.h>

#include <QtGui/QBitmap>
#include <QtGui/QImage>
#include <QtTest/QTest>

#include <cmath>
#include <limits>

Q_DECLARE_METATYPE(ZMGeometryUtils::HandleId)

namespace {

bool finite(const QRectF &r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width())
        && std::isfinite(r.height());
}

bool near(const QPointF &a, const QPointF &b)
{
    // A NaN coordinate makes the comparison false, so it counts as not near.
    return QLineF(a, b).length() < 1e-9;
}

bool near(const QRectF &a, const QRectF &b)
{
    return near(a.topLeft(), b.topLeft()) && near(a.bottomRight(), b.bottomRight());
}

// The screen position of a local point of a rectangle turned by angle
// (counter-clockwise) about its centre.
QPointF onScreen(const QRectF &r, double angle, const QPointF &local)
{
    const QPointF c = r.center();
    // The last call applies first: centre to zero, turn, move back. Qt's positive turn is
    // clockwise here, hence the minus sign. For QRectF(0, 0, 40, 20) and 90 degrees the right
    // centre (40, 10) lands at (20, -10), straight above the centre (20, 10).
    return QTransform().translate(c.x(), c.y()).rotate(-angle).translate(-c.x(), -c.y()).map(local);
}

ZMGeometryUtils::HandleId opposite(ZMGeometryUtils::HandleId id)
{
    using namespace ZMGeometryUtils;
    switch (id) {
    case TopLeft: return BottomRight;
    case BottomRight: return TopLeft;
    case TopRight: return BottomLeft;
    case BottomLeft: return TopRight;
    case TopCenter: return BottomCenter;
    case BottomCenter: return TopCenter;
    case LeftCenter: return RightCenter;
    case RightCenter: return LeftCenter;
    }
    return id;
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

class TestZMGeometry : public QObject
{
    Q_OBJECT

private slots:
    void rotatedRectangleExtent_data();
    void rotatedRectangleExtent();
    void threePointCircle_data();
    void threePointCircle();
    void angleValue_data();
    void angleValue();
    void notchShapes();
    void degenerateInputsGiveNoNaN();
    void resizeTurnedRectangleKeepsOppositeSide_data();
    void resizeTurnedRectangleKeepsOppositeSide();
    void resizeWithModifiers_data();
    void resizeWithModifiers();
    void squareCorrectionKeepsSigns();
    void roundAngle_data();
    void roundAngle();
    void derivedShapes();
    void crossCursorBitmap();
};

void TestZMGeometry::rotatedRectangleExtent_data()
{
    QTest::addColumn<double>("angle");
    QTest::addColumn<QRectF>("extent");
    const double h = 60.0 * std::sqrt(0.5) / 2.0; // (40 + 20) cos 45 / 2
    QTest::newRow("0") << 0.0 << QRectF(0, 0, 40, 20);
    // A quarter turn about (20, 10) swaps the sides: x starts at 20 - 20 / 2, y at 10 - 40 / 2.
    QTest::newRow("90") << 90.0 << QRectF(10, -10, 20, 40);
    QTest::newRow("45") << 45.0 << QRectF(20 - h, 10 - h, 2 * h, 2 * h);
    QTest::newRow("-180") << -180.0 << QRectF(0, 0, 40, 20);
}

void TestZMGeometry::rotatedRectangleExtent()
{
    QFETCH(double, angle);
    QFETCH(QRectF, extent);
    auto r = QSharedPointer<ZMeasurementRect>::create();
    r->setCore({QRectF(0, 0, 40, 20), angle, QPointF(20, 10)});
    // Items draw in the unrotated frame and turn themselves.
    QCOMPARE(r->boundingRect(), QRectF(0, 0, 40, 20));
    QVERIFY2(near(r->measurementBoundingRect(), extent), "rotated extent");

    // A group's extent is the union of its members' rotated extents, points
    // (rectangles of no size) and empty groups included only where they are.
    auto group = QSharedPointer<ZMeasurementGroup>::create();
    auto point = QSharedPointer<ZMeasurementPoint>::create();
    point->setPoint(QPointF(100, 100));
    QVERIFY(group->addMember(r));
    QVERIFY(group->addMember(point));
    QVERIFY(group->addMember(QSharedPointer<ZMeasurementGroup>::create()));
    // In the row "90" the extent starts at (10, -10); a (0, 0) taken from the empty group would
    // drag its left edge to 0.
    const QRectF withPoint(extent.topLeft(), QPointF(100, 100));
    QVERIFY2(near(group->boundingRect(), withPoint), "extent with the point");

    // QRectF::united ignores rectangles without size, so a group made of points alone shows that
    // they count: x runs from -5 to 3, y from -2 to 7.
    auto points = QSharedPointer<ZMeasurementGroup>::create();
    for (const QPointF p : {QPointF(-5, 7), QPointF(3, -2)}) {
        auto member = QSharedPointer<ZMeasurementPoint>::create();
        member->setPoint(p);
        QVERIFY(points->addMember(member));
    }
    QCOMPARE(points->boundingRect(), QRectF(QPointF(-5, -2), QPointF(3, 7)));
    QCOMPARE(r->parent(), group.staticCast<ZMeasurement>());
}

void TestZMGeometry::threePointCircle_data()
{
    QTest::addColumn<QPointF>("p1");
    QTest::addColumn<QPointF>("p2");
    QTest::addColumn<QPointF>("p3");
    QTest::addColumn<QPointF>("center");
    QTest::addColumn<double>("radius");
    QTest::newRow("right angle") << QPointF(0, 0) << QPointF(10, 0) << QPointF(0, 10) << QPointF(5, 5)
                                 << std::sqrt(50.0);
    QTest::newRow("unit circle") << QPointF(1, 0) << QPointF(-1, 0) << QPointF(0, 1) << QPointF(0, 0) << 1.0;
    QTest::newRow("collinear") << QPointF(0, 0) << QPointF(5, 0) << QPointF(10, 0) << QPointF(5, 0) << 5.0;
    QTest::newRow("two coincide") << QPointF(2, 2) << QPointF(8, 2) << QPointF(8, 2) << QPointF(5, 2) << 3.0;
    QTest::newRow("all coincide") << QPointF(3, 3) << QPointF(3, 3) << QPointF(3, 3) << QPointF(3, 3) << 0.0;
    // The farthest pair is p2-p3: the diameter's centre seen from p1 is (0, 0).
    QTest::newRow("collinear, first point between") << QPointF(50, 0) << QPointF(0, 0) << QPointF(100, 0)
                                                    << QPointF(50, 0) << 50.0;
    QTest::newRow("collinear, first point between, off the origin")
        << QPointF(30, 40) << QPointF(10, 40) << QPointF(70, 40) << QPointF(40, 40) << 30.0;
    // A chord of 100 with a sagitta of 1/64: (r - k)(r + k) = 50^2 with
    // r - k = 1/64 gives k = 79999.9921875 below the chord, r = 80000.0078125.
    QTest::newRow("nearly collinear") << QPointF(0, 0) << QPointF(100, 0) << QPointF(50, 0.015625)
                                      << QPointF(50, -79999.9921875) << 80000.0078125;
    // Legs of 2^-10 at a right angle a million units out: the hypotenuse is
    // the diameter.
    QTest::newRow("small triangle far out")
        << QPointF(1e6, 1e6) << QPointF(1e6 + 0.0009765625, 1e6) << QPointF(1e6, 1e6 + 0.0009765625)
        << QPointF(1e6 + 0.00048828125, 1e6 + 0.00048828125) << 0.00048828125 * std::sqrt(2.0);
}

void TestZMGeometry::threePointCircle()
{
    QFETCH(QPointF, p1);
    QFETCH(QPointF, p2);
    QFETCH(QPointF, p3);
    QFETCH(QPointF, center);
    QFETCH(double, radius);
    auto c = QSharedPointer<ZMeasurementCircle3p>::create();
    c->setData({p1, p2, p3});
    QVERIFY2(near(c->center(), center), qPrintable(QStringLiteral("centre %1,%2").arg(c->center().x()).arg(c->center().y())));
    QVERIFY(std::abs(c->radius().value() - radius) < 1e-9);
    QVERIFY(near(c->rect(), QRectF(center - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius))));
    QCOMPARE(c->transformOriginPoint(), c->rect().center());

    // The ring through the same circle: its second circle is concentric.
    auto ring = QSharedPointer<ZMeasurementCircleInside3p>::create();
    ring->setCircle1Data({p1, p2, p3});
    // The fourth point sets the second circle's radius, here half the first one's; in the row
    // "unit circle" it is (0, 0.5) and gives 0.5.
    ring->setP4(center + QPointF(0, radius / 2));
    QVERIFY(near(ring->circle2()->center(), center));
    QVERIFY(std::abs(ring->circle2()->radius().value() - radius / 2) < 1e-9);
}

void TestZMGeometry::angleValue_data()
{
    QTest::addColumn<QPointF>("a");
    QTest::addColumn<QPointF>("b");
    QTest::addColumn<double>("value");
    // The vertex is (0, 0) in all rows. The value is the smaller angle between the arms, from 0 to
    // 180, whichever way the second arm turns from the first.
    QTest::newRow("right") << QPointF(10, 0) << QPointF(0, 10) << 90.0;
    QTest::newRow("obtuse") << QPointF(10, 0) << QPointF(-10, 10) << 135.0;
    QTest::newRow("below, reflex side") << QPointF(10, 0) << QPointF(-10, 10 * std::sqrt(3.0)) << 120.0;
    QTest::newRow("clockwise arm") << QPointF(10, 0) << QPointF(10, -10) << 45.0;
    QTest::newRow("straight") << QPointF(10, 0) << QPointF(-3, 0) << 180.0;
    QTest::newRow("zero arm") << QPointF(0, 0) << QPointF(0, 10) << 0.0;
}

void TestZMGeometry::angleValue()
{
    QFETCH(QPointF, a);
    QFETCH(QPointF, b);
    QFETCH(double, value);
    auto m = QSharedPointer<ZMeasurementAngle>::create();
    m->setPoints(a, QPointF(0, 0), b);
    QVERIFY2(std::abs(m->value() - value) < 1e-9, qPrintable(QString::number(m->value())));
    // The same opening from two separate lines through the vertex.
    auto four = QSharedPointer<ZMeasurementAngle4P>::create();
    four->setAll(QPointF(0, 0), a, QPointF(0, 0), b);
    // The row "zero arm" is exempt, as one of its two lines has no length.
    QVERIFY(std::abs(four->value() - value) < 1e-9 || value == 0.0);
}

void TestZMGeometry::notchShapes()
{
    using ZMGeometryUtils::getNotch;
    const QLineF line(0, 0, 10, 0);
    const QPainterPath tick = getNotch(line, ZM::Tick, 4, QPainterPath());
    // A tick of size 4 is a stroke across the end point (10, 0), 2 to each side, so its box has no
    // width.
    QCOMPARE(tick.boundingRect(), QRectF(10, -2, 0, 4));
    const QPainterPath arrow = getNotch(line, ZM::Arrow, 6, QPainterPath());
    // An arrow of size 6 reaches 6 back from its tip at x = 10 and 2 to each side.
    QCOMPARE(arrow.boundingRect(), QRectF(4, -2, 6, 4));
    QVERIFY(arrow.contains(QPointF(8, 0)));
    QVERIFY(getNotch(line, ZM::NoNotch, 6, QPainterPath()).isEmpty());

    // The tip sits on p2 whichever way the line runs.
    const QPainterPath up = getNotch(QLineF(5, 5, 5, -5), ZM::Arrow, 6, QPainterPath());
    QCOMPARE(up.boundingRect(), QRectF(3, -5, 4, 6));

    QPainterPath target;
    target.moveTo(0, 0);
    target.lineTo(10, 0);
    ZMGeometryUtils::drawNotch(line, ZM::Arrow, 6, target);
    QCOMPARE(target.boundingRect(), QRectF(0, -2, 10, 4));
}

void TestZMGeometry::degenerateInputsGiveNoNaN()
{
    using ZMGeometryUtils::getNotch;
    const QLineF lines[] = {QLineF(3, 3, 3, 3), QLineF(0, 0, kNaN, 1), QLineF(0, 0, INFINITY, 0)};
    for (const QLineF &l : lines)
        for (ZM::NotchShape s : {ZM::Tick, ZM::Arrow})
            QVERIFY(getNotch(l, s, 10, QPainterPath()).isEmpty());
    QVERIFY(getNotch(QLineF(0, 0, 10, 0), ZM::Arrow, 0, QPainterPath()).isEmpty());
    QVERIFY(getNotch(QLineF(0, 0, 10, 0), ZM::Arrow, -4, QPainterPath()).isEmpty());
    // A NaN fails each ordered comparison, so a plain test for size <= 0 would let it through.
    QVERIFY(getNotch(QLineF(0, 0, 10, 0), ZM::Arrow, kNaN, QPainterPath()).isEmpty());

    // Coincident points everywhere: every derived value stays finite.
    auto e = QSharedPointer<ZMeasurementEllipse3p>::create();
    // Centre and axis end coincide, which leaves the axis without direction; the angle falls back
    // to 0.
    e->setPoints(QPointF(4, 4), QPointF(4, 4), QPointF(4, 9));
    QVERIFY(finite(e->rect()));
    QCOMPARE(e->angle(), 0.0);

    auto p = QSharedPointer<ZMeasurementParallel>::create();
    p->setP(QPointF(1, 1), QPointF(1, 1), QPointF(2, 2), QPointF(2, 2));
    const auto g = p->constructionGeometry();
    QVERIFY(std::isfinite(g.distance));
    for (const QLineF &l : {g.guide, g.constructionLine1, g.constructionLine2, g.jumper, g.extension1, g.extension2})
        QVERIFY(std::isfinite(l.x1()) && std::isfinite(l.y1()) && std::isfinite(l.x2()) && std::isfinite(l.y2()));

    auto s = QSharedPointer<ZMeasurementSegment3p>::create();
    s->setCore({QPointF(2, 2), QPointF(2, 2), QPointF(5, 6)});
    // Without a base direction the offset segment shrinks to the third point.
    QCOMPARE(s->offsetSegment(), QLineF(5, 6, 5, 6));

    auto four = QSharedPointer<ZMeasurementAngle4P>::create();
    four->setAll(QPointF(0, 0), QPointF(10, 0), QPointF(0, 5), QPointF(10, 5)); // parallel
    QVERIFY(!four->constructionGeometry().hasIntersection);
    QVERIFY(four->constructionGeometry().constructionLine1.isNull());

    auto micro = QSharedPointer<ZMeasurementMicrometer>::create();
    QVERIFY(micro->edges().isEmpty());

    const QRectF r = ZMGeometryUtils::setHandlePosForRect(QRectF(0, 0, 10, 10), ZMGeometryUtils::TopLeft, kNaN,
                                                          QPointF(1, 1), {});
    QVERIFY(finite(r));
    QCOMPARE(ZMGeometryUtils::posForHandleRotate(QRectF(0, 0, 10, 10), kNaN), QPointF(5, 0));
}

void TestZMGeometry::resizeTurnedRectangleKeepsOppositeSide_data()
{
    QTest::addColumn<double>("angle");
    QTest::addColumn<ZMGeometryUtils::HandleId>("id");
    for (double a : {0.0, 30.0, 90.0, -135.0}) {
        QTest::addRow("bottom right, %g", a) << a << ZMGeometryUtils::BottomRight;
        QTest::addRow("top left, %g", a) << a << ZMGeometryUtils::TopLeft;
        QTest::addRow("right centre, %g", a) << a << ZMGeometryUtils::RightCenter;
    }
}

void TestZMGeometry::resizeTurnedRectangleKeepsOppositeSide()
{
    QFETCH(double, angle);
    QFETCH(ZMGeometryUtils::HandleId, id);
    const QRectF rect(10, 20, 40, 30);
    // The rectangle turns about its own centre, and resizing moves that centre. Changing only the
    // dragged edges would therefore shift the opposite side of a turned rectangle on screen, so
    // its position is recorded before the resize.
    const QPointF fixedBefore = onScreen(rect, angle, ZMGeometryUtils::getPointByVertex(rect, opposite(id)));
    // Drag the handle 7 along and 5 across the rectangle's own axes.
    const QPointF local = ZMGeometryUtils::getPointByVertex(rect, id) + QPointF(7, 5);
    const QPointF pos = onScreen(rect, angle, local);

    const QRectF result = ZMGeometryUtils::setHandlePosForRect(rect, id, angle, pos, {});
    const QPointF fixedAfter = onScreen(result, angle, ZMGeometryUtils::getPointByVertex(result, opposite(id)));
    QVERIFY2(near(fixedAfter, fixedBefore), "the opposite side stays put on screen");
    if (id != ZMGeometryUtils::RightCenter) {
        const QPointF dragged = onScreen(result, angle, ZMGeometryUtils::getPointByVertex(result, id));
        QVERIFY2(near(dragged, pos), "the corner lands under the cursor");
        // Moving by 7 widens the rectangle from the right, 40 + 7 = 47, and narrows it from the
        // left, 40 - 7 = 33.
        QVERIFY(std::abs(std::abs(result.width()) - 47) < 1e-9 || std::abs(std::abs(result.width()) - 33) < 1e-9);
    } else {
        // A side handle uses only the 7 along its axis; the 5 across is dropped and the height
        // stays 30.
        QVERIFY(std::abs(result.width() - 47) < 1e-9);
        QVERIFY(std::abs(result.height() - 30) < 1e-9);
    }
}

void TestZMGeometry::resizeWithModifiers_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QRectF>("expected");
    // The drag gives 50 by 30: the shorter side makes the inscribed square, the longer one the
    // described square, and Shift wins when both keys are held.
    QTest::newRow("plain") << int(Qt::NoModifier) << QRectF(0, 0, 50, 30);
    QTest::newRow("shift: inscribed") << int(Qt::ShiftModifier) << QRectF(0, 0, 30, 30);
    QTest::newRow("ctrl: described") << int(Qt::ControlModifier) << QRectF(0, 0, 50, 50);
    QTest::newRow("both: inscribed") << int(Qt::ShiftModifier | Qt::ControlModifier) << QRectF(0, 0, 30, 30);
}

void TestZMGeometry::resizeWithModifiers()
{
    QFETCH(int, modifiers);
    QFETCH(QRectF, expected);
    const QRectF r = ZMGeometryUtils::setHandlePosForRect(QRectF(0, 0, 40, 20), ZMGeometryUtils::BottomRight, 0,
                                                          QPointF(50, 30), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(r, expected);
}

void TestZMGeometry::squareCorrectionKeepsSigns()
{
    // A rectangle drawn up and to the left keeps its first corner and signs.
    using namespace ZMGeometryUtils;
    const QRectF drawnBack(10, 10, -30, -20);
    // The drawn sides are 30 and 20 long; the smaller or larger length goes to both and each keeps
    // its minus sign, so the corner (10, 10) stays.
    QCOMPARE(correctToSquareInner(BottomRight, drawnBack), QRectF(10, 10, -20, -20));
    QCOMPARE(correctToSquareOuter(BottomRight, drawnBack), QRectF(10, 10, -30, -30));
    // TopLeft is the rectangle's stored corner, not the one that lies uppermost left on screen,
    // which would be (-20, -10).
    QCOMPARE(getPointByVertex(drawnBack, TopLeft), QPointF(10, 10));
    QCOMPARE(getPointByVertex(drawnBack, BottomRight), QPointF(-20, -10));
    QCOMPARE(getPointByVertex(QRectF(0, 0, 40, 20), TopCenter), QPointF(20, 0));
    QCOMPARE(getPointByVertex(QRectF(0, 0, 40, 20), LeftCenter), QPointF(0, 10));
}

void TestZMGeometry::roundAngle_data()
{
    QTest::addColumn<double>("in");
    QTest::addColumn<double>("out");
    // Steps of 15, to the nearest: 7 / 15 is 0.47 and goes to 0, 8 / 15 is 0.53 and goes to 15.
    QTest::newRow("7") << 7.0 << 0.0;
    QTest::newRow("8") << 8.0 << 15.0;
    QTest::newRow("44") << 44.0 << 45.0;
    QTest::newRow("-8") << -8.0 << -15.0;
    QTest::newRow("352") << 352.0 << 345.0;
    QTest::newRow("kNaN") << kNaN << 0.0;
}

void TestZMGeometry::roundAngle()
{
    QFETCH(double, in);
    QFETCH(double, out);
    QCOMPARE(ZMGeometryUtils::roundAngleToRotateWithCtrl(in), out);
}

void TestZMGeometry::derivedShapes()
{
    // The ellipse by three points: centre, one axis end, the other axis.
    auto e = QSharedPointer<ZMeasurementEllipse3p>::create();
    e->setPoints(QPointF(0, 0), QPointF(0, -10), QPointF(5, 0));
    // The axis end lies above the centre, which is 90 counter-clockwise. The rectangle is the
    // ellipse before the turn: half axes 10 along x and 5 along y.
    QCOMPARE(e->angle(), 90.0);
    QCOMPARE(e->rect(), QRectF(-10, -5, 20, 10));
    QCOMPARE(e->transformOriginPoint(), QPointF(0, 0));
    QVERIFY(near(e->transform().map(QPointF(10, 0)), QPointF(0, -10)));

    // The parallel's jumper stands at the offset and may fall off line 2.
    auto p = QSharedPointer<ZMeasurementParallel>::create();
    p->setP(QPointF(0, 0), QPointF(10, 0), QPointF(20, 5), QPointF(30, 5));
    const auto g = p->constructionGeometry();
    QCOMPARE(g.guide, QLineF(0, 0, 10, 0));
    QCOMPARE(g.jumper, QLineF(5, 0, 5, 5));
    QCOMPARE(g.distance, 5.0);
    QCOMPARE(g.extension1.length(), 0.0);
    QCOMPARE(g.extension2, QLineF(20, 5, 5, 5));
    QCOMPARE(g.constructionLine1, QLineF(0, 0, 30, 0));
    QCOMPARE(g.constructionLine2, QLineF(0, 5, 30, 5));

    auto s = QSharedPointer<ZMeasurementSegment3p>::create();
    s->setCore({QPointF(0, 0), QPointF(10, 0), QPointF(3, 4)});
    // Only the distance 4 from the base line counts; the third point's x of 3 has no effect.
    QCOMPARE(s->offsetSegment(), QLineF(0, 4, 10, 4));
    QCOMPARE(s->boundingRect(), QRectF(0, 0, 10, 4));

    auto four = QSharedPointer<ZMeasurementAngle4P>::create();
    four->setAll(QPointF(0, 0), QPointF(10, 0), QPointF(20, 5), QPointF(20, 15));
    const auto c = four->constructionGeometry();
    // The crossing lies off both lines, so each gets a construction line from its nearer end.
    QCOMPARE(c.intersection, QPointF(20, 0));
    QCOMPARE(c.constructionLine1, QLineF(10, 0, 20, 0));
    QCOMPARE(c.constructionLine2, QLineF(20, 5, 20, 0));

    auto micro = QSharedPointer<ZMeasurementMicrometer>::create();
    micro->setLine(QLineF(0, 0, 100, 0));
    const auto edges = micro->edges();
    // Ten parts need eleven edges, both ends included; the edge at the start is 10 long, the one
    // next to it 5.
    QCOMPARE(edges.size(), 11);
    QCOMPARE(edges.first().line, QLineF(0, -5, 0, 5));
    QCOMPARE(edges.at(1).line, QLineF(10, -2.5, 10, 2.5));
    QCOMPARE(edges.last().position, 1.0);
}

void TestZMGeometry::crossCursorBitmap()
{
    // The handles' cross cursor: a 1-bit image with a cross through its middle.
    const QImage image(QStringLiteral(":/ZM/res/icons/tools/cursors/mask_black_cross.bmp"));
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), QSize(32, 32));
    QCOMPARE(image.depth(), 1);
    // pixel returns the colour from the image's table, not the index, so the test holds whichever
    // index means black. (16, 4) and (4, 16) lie on the arms, (4, 4) between them.
    QCOMPARE(qGray(image.pixel(16, 4)), 0);
    QCOMPARE(qGray(image.pixel(4, 16)), 0);
    QCOMPARE(qGray(image.pixel(4, 4)), 255);
    const QBitmap bitmap(QStringLiteral(":/ZM/res/icons/tools/cursors/mask_black_cross.bmp"));
    QVERIFY(!bitmap.isNull());
}

// QBitmap is a pixmap and needs a GUI application, so the guiless main would not do.
QTEST_MAIN(TestZMGeometry)
#include "tst_zm_geometry.moc"
