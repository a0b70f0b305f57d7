/*
 * Drives ten kinds of measurement and their graphics items through geometry that has no proper
 * length, radius, angle or finite position. A row names a kind and carries a Change; kindNamed()
 * supplies the matching factories, a normal geometry and a point to look for in the picture.
 * degenerate() then takes one measurement from normal to degenerate, back to normal and to
 * degenerate again, while the item has to follow through the measurement alone. Bounds, shapes and
 * recorded lines must stay finite, and a Qt warning anywhere on the way fails the row.
 */
#include "ZTestApplication.h"
#include "ItemTestSupport.h"

#include <ZGIAngle.h>
#include <ZGIAngle4P.h>
#include <ZGIArc.h>
#include <ZGICircle2p2.h>
#include <ZGICircle3p2.h>
#include <ZGIEllipse.h>
#include <ZGIEllipse3P.h>
#include <ZGIParallel.h>
#include <ZGIPoint.h>
#include <ZGIRing.h>

#include <ZMeasurementAngle.h>
#include <ZMeasurementAngle4P.h>
#include <ZMeasurementArc.h>
#include <ZMeasurementCircle2p2.h>
#include <ZMeasurementCircle3p2.h>
#include <ZMeasurementCircleInside2p.h>
#include <ZMeasurementEllipse.h>
#include <ZMeasurementEllipse3p.h>
#include <ZMeasurementParallel.h>
#include <ZMeasurementPoint.h>

#include <QtCore/QRegularExpression>
#include <QtTest/QTest>
#include <QtWidgets/QGraphicsScene>

#include <functional>
#include <limits>

using namespace itemtest;

namespace {

const double notANumber = std::numeric_limits<double>::quiet_NaN();

// One kind with a normal geometry and a degenerate one, each applied through
// the measurement's setters; `mark` lies on the normal drawing.
struct Kind
{
    // Hands the new measurement out as its base class, so that the test body can treat the kinds
    // alike.
    std::function<QSharedPointer<ZMeasurement>()> make;
    // Casts the pointer back to the concrete class, so it may only be given a measurement from the
    // same Kind's make.
    std::function<QGraphicsItem *(const QSharedPointer<ZMeasurement> &)> item;
    // Must set again whatever a row of this kind can change, because the test also uses it to get
    // back from the degenerate state.
    std::function<void(ZMeasurement *)> normal;
    QPointF mark;
};

// The cast is unchecked: M has to be the class the kind's make created, or one of its bases.
template <class M>
M *as(ZMeasurement *m)
{
    return static_cast<M *>(m);
}

// The result shares ownership with the pointer passed in, so the item and the test hold the same
// measurement.
template <class M>
QSharedPointer<M> as(const QSharedPointer<ZMeasurement> &m)
{
    return m.staticCast<M>();
}

// A name that matches none of the comparisons ends at the point, so a row has to spell its kind
// exactly as it is written here.
Kind kindNamed(const QString &name)
{
    if (name == QLatin1String("angle"))
        return {[] { return QSharedPointer<ZMeasurementAngle>::create(); },
                [](const QSharedPointer<ZMeasurement> &m) { return new ZGIAngle(as<ZMeasurementAngle>(m)); },
                [](ZMeasurement *m) {
                    as<ZMeasurementAngle>(m)->setPoints(QPointF(100, 0), QPointF(0, 0), QPointF(0, 100));
                    // Rows for this kind replace just the points, so the arrow and the tick stay
                    // set while the arms have no length or direction.
                    as<ZMeasurementAngle>(m)->setEndNotch(ZM::Arrow);
                    as<ZMeasurementAngle>(m)->setBeginNotch(ZM::Tick);
                },
                QPointF(50, 0)};
    if (name == QLatin1String("angle4p"))
        return {[] { return QSharedPointer<ZMeasurementAngle4P>::create(); },
                [](const QSharedPointer<ZMeasurement> &m) { return new ZGIAngle4P(as<ZMeasurementAngle4P>(m)); },
                [](ZMeasurement *m) {
                    // The first line lies on y = 0 and the second on x = 150. They meet at (150,
                    // 0), outside both segments, so the angle's corner has to be calculated.
                    as<ZMeasurementAngle4P>(m)->setAll(QPointF(0, 0), QPointF(100, 0), QPointF(150, 50),
                                                       QPointF(150, 100));
                },
                QPointF(50, 0)};
    if (name == QLatin1String("arc"))
        return {[] { return QSharedPointer<ZMeasurementArc>::create(); },
                [](const QSharedPointer<ZMeasurement> &m) { return new ZGIArc(as<ZMeasurementArc>(m)); },
                [](ZMeasurement *m) {
                    // For the row with a span that is not finite, the way back sets the rectangle
                    // and the start angle while the span is still NaN. That state in between must
                    // not cause a warning either.
                    as<ZMeasurementArc>(m)->setCore({QRectF(0, 0, 100, 100), 0, QPointF(50, 50)});
                    as<ZMeasurementArc>(m)->setStartAngle(0);
                    as<ZMeasurementArc>(m)->setSpanAngle(180);
                },
                QPointF(50, 0)};
    if (name == QLatin1String("ellipse"))
        return {[] { return QSharedPointer<ZMeasurementEllipse>::create(); },
                [](const QSharedPointer<ZMeasurement> &m) { return new ZGIEllipse(as<ZMeasurementEllipse>(m)); },
                [](ZMeasurement *m) { as<ZMeasurementEllipse>(m)->setCore({QRectF(0, 0, 100, 60), 0, QPointF(50, 30)}); },
                QPointF(100, 30)};
    if (name == QLatin1String("ellipse3p"))
        return {[] { return QSharedPointer<ZMeasurementEllipse3p>::create(); },
                [](const QSharedPointer<ZMeasurement> &m) { return new ZGIEllipse3P(as<ZMeasurementEllipse3p>(m)); },
                [](ZMeasurement *m) {
                    // The second point is on the outline itself and serves as the mark.
                    as<ZMeasurementEllipse3p>(m)->setPoints(QPointF(50, 50), QPointF(100, 50), QPointF(50, 80));
                },
                QPointF(100, 50)};
    if (name == QLatin1String("circle2p2"))
        return {[] { return QSharedPointer<ZMeasurementCircle2p2>::create(); },
                [](const QSharedPointer<ZMeasurement> &m) { return new ZGICircle2p2(as<ZMeasurementCircle2p2>(m)); },
                [](ZMeasurement *m) {
                    // Each pair of points is a diameter: the first circle has centre (30, 50) and
                    // radius 30, which puts its top at the mark (30, 20).
                    as<ZMeasurementCircle2p2>(m)->setCore(
                        {QPointF(0, 50), QPointF(60, 50), QPointF(100, 50), QPointF(140, 50)});
                },
                QPointF(30, 20)};
    if (name == QLatin1String("circle3p2"))
        return {[] { return QSharedPointer<ZMeasurementCircle3p2>::create(); },
                [](const QSharedPointer<ZMeasurement> &m) { return new ZGICircle3p2(as<ZMeasurementCircle3p2>(m)); },
                [](ZMeasurement *m) {
                    // The same two circles as for circle2p2, given by three points each. Both are
                    // set because a row may have spoilt either one.
                    as<ZMeasurementCircle3p2>(m)->setCircle1Data({QPointF(60, 50), QPointF(30, 20), QPointF(0, 50)});
                    as<ZMeasurementCircle3p2>(m)->setCircle2Data({QPointF(140, 50), QPointF(120, 30), QPointF(100, 50)});
                },
                QPointF(30, 20)};
    if (name == QLatin1String("ring"))
        return {[] { return QSharedPointer<ZMeasurementCircleInside2p>::create(); },
                [](const QSharedPointer<ZMeasurement> &m) { return new ZGIRing(as<ZMeasurementRing>(m)); },
                [](ZMeasurement *m) {
                    // The first two points are a diameter, so one circle has radius 50 about (50,
                    // 50). The third point gives the other a radius of 30.
                    as<ZMeasurementCircleInside2p>(m)->setPoints(QPointF(0, 50), QPointF(100, 50), QPointF(80, 50));
                },
                QPointF(50, 0)};
    if (name == QLatin1String("parallel"))
        return {[] { return QSharedPointer<ZMeasurementParallel>::create(); },
                [](const QSharedPointer<ZMeasurement> &m) { return new ZGIParallel(as<ZMeasurementParallel>(m)); },
                [](ZMeasurement *m) {
                    as<ZMeasurementParallel>(m)->setCore(
                        {QPointF(0, 0), QPointF(100, 0), QPointF(0, 50), QPointF(100, 50), 0.5});
                },
                QPointF(50, 0)};
    // point
    return {[] { return QSharedPointer<ZMeasurementPoint>::create(); },
            [](const QSharedPointer<ZMeasurement> &m) { return new ZGIPoint(as<ZMeasurementPoint>(m)); },
            [](ZMeasurement *m) { as<ZMeasurementPoint>(m)->setPoint(QPointF(50, 50)); },
            QPointF(50, 50)};
}

using Change = std::function<void(ZMeasurement *)>;

} // namespace

// The macro specializes a Qt template and so has to stand at global scope, after the unnamed
// namespace is closed.
Q_DECLARE_METATYPE(Change)

class tst_ShapesDegenerate : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each data row, so the rule is in force for building the items as well as for
    // painting them.
    void init()
    {
        // Invalid coordinates reaching a painter path or the scene index
        // show up as Qt warnings.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    }
    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    void degenerate_data();
    void degenerate();
};

// Geometry that divides by a zero length, radius or angle: coincident,
// collinear and non-finite points, empty rectangles.
void tst_ShapesDegenerate::degenerate_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<Change>("change");

    const QPointF p(40, 40);
    // Only x is NaN. A check that looked at y alone would let the point through.
    const QPointF bad(notANumber, 10);
    // The kind has to fit the class that the change casts to, as nothing verifies the pair at run
    // time.
    auto row = [](const char *name, const char *kind, Change change) {
        QTest::newRow(name) << QString::fromLatin1(kind) << change;
    };

    // The changes run after this function has returned, so they capture the points by value.
    row("angle, all points coincide", "angle",
        [p](ZMeasurement *m) { as<ZMeasurementAngle>(m)->setPoints(p, p, p); });
    row("angle, arm of no length", "angle",
        [p](ZMeasurement *m) { as<ZMeasurementAngle>(m)->setPoints(p, p, QPointF(90, 40)); });
    row("angle, point not finite", "angle",
        [p, bad](ZMeasurement *m) { as<ZMeasurementAngle>(m)->setPoints(bad, p, QPointF(90, 40)); });
    row("angle4p, all points coincide", "angle4p",
        [p](ZMeasurement *m) { as<ZMeasurementAngle4P>(m)->setAll(p, p, p, p); });
    row("angle4p, one line of no length", "angle4p",
        [p](ZMeasurement *m) { as<ZMeasurementAngle4P>(m)->setAll(p, p, QPointF(0, 0), QPointF(10, 90)); });
    row("angle4p, collinear lines", "angle4p", [](ZMeasurement *m) {
        // Both lines lie on y = 0 and so have no single point of intersection.
        as<ZMeasurementAngle4P>(m)->setAll(QPointF(0, 0), QPointF(10, 0), QPointF(20, 0), QPointF(30, 0));
    });
    row("angle4p, point not finite", "angle4p",
        [p, bad](ZMeasurement *m) { as<ZMeasurementAngle4P>(m)->setAll(bad, p, QPointF(0, 0), QPointF(10, 90)); });
    row("arc, empty rectangle", "arc",
        [p](ZMeasurement *m) { as<ZMeasurementArc>(m)->setRect(QRectF(p, p)); });
    // Unlike the row before, this rectangle still has a width: QRectF::isEmpty() is true for it
    // but isNull() is not.
    row("arc, flat rectangle", "arc",
        [](ZMeasurement *m) { as<ZMeasurementArc>(m)->setRect(QRectF(0, 0, 100, 0)); });
    row("arc, span not finite", "arc", [](ZMeasurement *m) { as<ZMeasurementArc>(m)->setSpanAngle(notANumber); });
    // The size is a normal 100 by 100, so isEmpty() is false and does not reveal the NaN in x.
    row("arc, rectangle not finite", "arc",
        [](ZMeasurement *m) { as<ZMeasurementArc>(m)->setRect(QRectF(notANumber, 0, 100, 100)); });
    row("ellipse, empty rectangle", "ellipse",
        [p](ZMeasurement *m) { as<ZMeasurementEllipse>(m)->setRect(QRectF(p, p)); });
    row("ellipse, rectangle not finite", "ellipse",
        [](ZMeasurement *m) { as<ZMeasurementEllipse>(m)->setRect(QRectF(0, notANumber, 100, 100)); });
    row("ellipse3p, points coincide", "ellipse3p",
        [p](ZMeasurement *m) { as<ZMeasurementEllipse3p>(m)->setPoints(p, p, p); });
    row("ellipse3p, collinear points", "ellipse3p", [](ZMeasurement *m) {
        // The third point is on the line through the other two, which leaves the ellipse no extent
        // across it.
        as<ZMeasurementEllipse3p>(m)->setPoints(QPointF(50, 50), QPointF(100, 50), QPointF(150, 50));
    });
    row("circle2p2, circles of radius 0", "circle2p2",
        [p](ZMeasurement *m) { as<ZMeasurementCircle2p2>(m)->setCore({p, p, p, p}); });
    row("circle2p2, point not finite", "circle2p2", [p, bad](ZMeasurement *m) {
        // Only the first circle is spoilt; the second keeps radius 20, so the item has to cope
        // with one usable half.
        as<ZMeasurementCircle2p2>(m)->setCore({bad, p, QPointF(100, 50), QPointF(140, 50)});
    });
    row("circle3p2, collinear points", "circle3p2", [](ZMeasurement *m) {
        // No circle runs through three different points on a line. The second circle stays normal
        // here, and the next row does it the other way round.
        as<ZMeasurementCircle3p2>(m)->setCircle1Data({QPointF(0, 0), QPointF(50, 0), QPointF(100, 0)});
    });
    row("circle3p2, points coincide", "circle3p2",
        [p](ZMeasurement *m) { as<ZMeasurementCircle3p2>(m)->setCircle2Data({p, p, p}); });
    row("ring, circles of radius 0", "ring",
        [p](ZMeasurement *m) { as<ZMeasurementCircleInside2p>(m)->setPoints(p, p, p); });
    row("ring, equal circles", "ring", [](ZMeasurement *m) {
        // Both circles are valid with radius 50, but the band between them is empty.
        as<ZMeasurementCircleInside2p>(m)->setPoints(QPointF(0, 50), QPointF(100, 50), QPointF(100, 50));
    });
    row("parallel, all points coincide", "parallel",
        [p](ZMeasurement *m) { as<ZMeasurementParallel>(m)->setCore({p, p, p, p, 0.5}); });
    row("parallel, lines of no length", "parallel", [p](ZMeasurement *m) {
        // Neither line has a direction, yet they lie apart, at (40, 40) and (90, 90).
        as<ZMeasurementParallel>(m)->setCore({p, p, QPointF(90, 90), QPointF(90, 90), 0.5});
    });
    row("parallel, point not finite", "parallel", [p, bad](ZMeasurement *m) {
        as<ZMeasurementParallel>(m)->setCore({bad, p, QPointF(0, 50), QPointF(100, 50), 0.5});
    });
    row("point, not finite", "point", [bad](ZMeasurement *m) { as<ZMeasurementPoint>(m)->setPoint(bad); });
}

// Each degenerate geometry, reached from a normal one and built from scratch:
// finite bounds, shape and drawing, no warning, the index kept clean, and the
// drawing back once the geometry is normal again.
void tst_ShapesDegenerate::degenerate()
{
    QFETCH(QString, kind);
    QFETCH(Change, change);
    const Kind k = kindNamed(kind);

    QGraphicsScene scene;
    const QSharedPointer<ZMeasurement> m = k.make();
    m->setPen(QPen(Qt::black, 3));
    m->setBrush(QColor(Qt::yellow));
    k.normal(m.data());
    QGraphicsItem *item = k.item(m);
    // Qt ignores the selection of an item without this flag, and the selection steps below would
    // then not reach it.
    item->setFlag(QGraphicsItem::ItemIsSelectable);
    scene.addItem(item);
    // Proves that the mark is on the drawing to begin with; otherwise the same check at the end
    // would mean little.
    QVERIFY(Render(scene, QRectF(-50, -50, 250, 200)).hasColourNear(k.mark, Qt::black, 2));
    const QRectF normalBounds = item->sceneBoundingRect();

    // Selected and back, then degenerate: the index follows each step.
    m->setSelected(true);
    m->setSelected(false);
    change(m.data());
    QVERIFY(isFinite(item->boundingRect()));
    // Takes in the item's position and rotation too, which the local bounds do not show.
    QVERIFY(isFinite(item->sceneBoundingRect()));
    QVERIFY(isFinite(item->shape()));
    // Items that are not path items, such as groups of circles, have no single path to look at and
    // skip this.
    if (auto *path = dynamic_cast<QGraphicsPathItem *>(item))
        QVERIFY(isFinite(path->path()));
    // The picture is not examined: painting must merely get through without a warning.
    Render(scene, QRectF(-50, -50, 250, 200));
    RecordingDevice device;
    device.paintItem(item);
    // Lines are checked as they were sent to the paint device, since a NaN need not leave a trace
    // in a picture. One value that is NaN or infinite makes the whole sum not finite.
    for (const RecordingDevice::Lines &entry : device.lines) {
        for (const QLineF &line : entry.lines)
            QVERIFY(std::isfinite(line.x1() + line.y1() + line.x2() + line.y2()));
    }
    scene.items(normalBounds);

    // Built on the degenerate measurement directly.
    {
        // The second scene deletes its item at the end of the block, so only the first item is
        // left to follow the measurement afterwards.
        QGraphicsScene second;
        QGraphicsItem *fresh = k.item(m);
        second.addItem(fresh);
        QVERIFY(isFinite(fresh->boundingRect()));
        QVERIFY(isFinite(fresh->shape()));
        Render(second, QRectF(-50, -50, 250, 200));
    }

    // Normal again: drawn as before.
    k.normal(m.data());
    // The item is still the first one, so nothing from the degenerate state may stick to it.
    QVERIFY(Render(scene, QRectF(-50, -50, 250, 200)).hasColourNear(k.mark, Qt::black, 2));

    // Deleted after its bounds changed: nothing of it stays in the index.
    change(m.data());
    // Deleting takes the item out of the scene's index by way of its bounds. Had they changed
    // without notice to the scene, a dangling pointer could stay behind at the old place.
    delete item;
    QVERIFY(scene.items(normalBounds).isEmpty());
    // The only item of this scene is gone, so a search far around the finite coordinates used
    // above must find nothing.
    QVERIFY(scene.items(QRectF(-1000, -1000, 3000, 3000)).isEmpty());
}

ZS_TEST_MAIN(tst_ShapesDegenerate)
#include "tst_shapes_degenerate.moc"
