#include <ZClassHasNotchesProxy.h>
#include <ZMeasurementAngle4P.h>
#include <ZMeasurementCircle2p2.h>
#include <ZMeasurementCircle3p2.h>
#include <ZMeasurementCircleInside2p.h>
#include <ZMeasurementEllipse3p.h>
#include <ZMeasurementLegendBase.h>
#include <ZMeasurementPolyLine.h>
#include <ZMeasurementRect.h>
#include <ZMeasurementSegmentWithNotches.h>

#include <QtTest/QTest>

// Records the signals it is told to watch, in the order they arrive.
class SignalLog
{
public:
    // The lambda takes no arguments, so signals of different parameter lists can be watched alike.
    // It keeps the address of this log, so the log must not move or die while the sender can still
    // signal.
    template <class Sender, class Signal>
    void watch(Sender *sender, Signal signal, const QString &name)
    {
        // With the sender as context the connection ends with it. In one thread the slot runs
        // inside the emit, which makes the list order the true order of emission.
        QObject::connect(sender, signal, sender, [this, name] { entries.append(name); });
    }
    // Empties the list only: the connections stay, and watches added later join the earlier ones.
    void clear() { entries.clear(); }

    QStringList entries;
};

class TestZMSignals : public QObject
{
    Q_OBJECT

private slots:
    void segmentOrderAndNoRepeat();
    void notchChangeEndsWithGeometry();
    void rectCoreOrder();
    void composePartsFirst();
    void ringPartsFirst();
    void legendFollowsParent();
    void pointsListOrder();
    void allPointsSignalEachMovedPoint();
};

void TestZMSignals::segmentOrderAndNoRepeat()
{
    auto m = QSharedPointer<ZMeasurementSegment>::create();
    SignalLog log;
    log.watch(m.data(), &ZMeasurementSegment::p1Changed, "p1");
    log.watch(m.data(), &ZMeasurementSegment::p2Changed, "p2");
    log.watch(m.data(), &ZMeasurementSegment::lineChanged, "line");
    log.watch(m.data(), &ZMeasurement::geometryUpdated, "geometry");
    QLineF seen;
    connect(m.data(), &ZMeasurementSegment::lineChanged, this, [&](QLineF l) {
        QCOMPARE(m->line(), l); // the new value is in place when the signal arrives
        seen = l;
    });

    m->setLine(QLineF(1, 2, 3, 4));
    QCOMPARE(log.entries, QStringList({"p1", "p2", "line", "geometry"}));
    QCOMPARE(seen, QLineF(1, 2, 3, 4));
    log.clear();
    m->setLine(QLineF(1, 2, 3, 4));
    m->setP2(QPointF(3, 4));
    QVERIFY(log.entries.isEmpty());
    // Qt's fuzzy QPointF comparison calls 4 and 4.000000000001 equal, so the setter has to compare
    // more strictly than that. The first point has not moved, hence no p1 below.
    m->setP2(QPointF(3, 4.000000000001)); // small, but real
    QCOMPARE(log.entries, QStringList({"p2", "line", "geometry"}));

    log.clear();
    log.watch(m.data(), &ZMeasurement::penChanged, "pen");
    log.watch(m.data(), &ZMeasurement::penWidthFChanged, "width");
    QPen pen = m->pen();
    pen.setColor(Qt::blue);
    m->setPen(pen);
    pen.setWidthF(7.5);
    m->setPen(pen);
    m->setPen(pen);
    // The colour gives one pen, the width gives pen and width, the repeated pen nothing. The
    // earlier watches are still connected, so this also shows that a pen change sends no geometry.
    QCOMPARE(log.entries, QStringList({"pen", "pen", "width"}));
}

void TestZMSignals::notchChangeEndsWithGeometry()
{
    auto m = QSharedPointer<ZMeasurementSegmentWithNotches>::create();
    SignalLog log;
    log.watch(m.data(), &ZMeasurementSegmentWithNotches::beginNotchChanged, "begin");
    log.watch(m.data(), &ZMeasurementSegmentWithNotches::notchSizeChanged, "size");
    log.watch(m->proxy(), &ZClassHasNotchesProxy::beginNotchChanged, "proxy begin");
    log.watch(m->proxy(), &ZClassHasNotchesProxy::notchSizeChanged, "proxy size");
    log.watch(m.data(), &ZMeasurement::geometryUpdated, "geometry");

    m->setBeginNotch(ZM::Arrow);
    m->setBeginNotch(ZM::Arrow);
    m->setNotchSize(12.5);
    m->setNotchSize(-3); // taken as no notch
    // Four calls make three groups: the repeated arrow is silent, and in the others the shape
    // signals first, its proxy next, geometry last. The -3 is stored as 0, which differs from 12.5
    // and so signals again.
    QCOMPARE(log.entries, QStringList({"begin", "proxy begin", "geometry", "size", "proxy size", "geometry",
                                       "size", "proxy size", "geometry"}));
    QCOMPARE(m->notchSize(), 0.0);
}

void TestZMSignals::rectCoreOrder()
{
    auto m = QSharedPointer<ZMeasurementRect>::create();
    SignalLog log;
    log.watch(m.data(), &ZMeasurementRectBase::rectChanged, "rect");
    log.watch(m.data(), &ZMeasurementRectBase::angleChanged, "angle");
    log.watch(m.data(), &ZMeasurementRectBase::transformOriginPointChanged, "origin");
    log.watch(m.data(), &ZMeasurement::geometryUpdated, "geometry");
    m->setCore({QRectF(0, 0, 10, 10), 30, QPointF(5, 5)});
    // Three values change in one call, yet geometry arrives once, after the last of them, so its
    // listeners never meet a half-set rectangle.
    QCOMPARE(log.entries, QStringList({"rect", "angle", "origin", "geometry"}));
    log.clear();
    m->setProperty("angle", 30.0);
    m->setAngle(45);
    QCOMPARE(log.entries, QStringList({"angle", "geometry"}));
}

void TestZMSignals::composePartsFirst()
{
    auto m = QSharedPointer<ZMeasurementCircle2p2>::create();
    SignalLog log;
    log.watch(m->circle1().data(), &ZMeasurementRectBase::rectChanged, "circle1 rect");
    log.watch(m->circle1().data(), &ZMeasurement::geometryUpdated, "circle1 geometry");
    log.watch(m->circle2().data(), &ZMeasurement::geometryUpdated, "circle2 geometry");
    log.watch(m.data(), &ZMeasurementCircle2p2::p2Changed, "p2");
    log.watch(m.data(), &ZMeasurement::geometryUpdated, "geometry");
    // When the composite signals, its circles already hold the new geometry.
    connect(m.data(), &ZMeasurement::geometryUpdated, this,
            [&] { QCOMPARE(m->circle1()->rect(), QRectF(0, -5, 10, 10)); });

    // With the first point at the origin, (0, 0) to (10, 0) is a diameter: centre (5, 0), radius
    // 5, rectangle (0, -5, 10, 10). The second circle is watched to show that it stays silent.
    m->setP2(QPointF(10, 0));
    QCOMPARE(log.entries, QStringList({"circle1 rect", "circle1 geometry", "p2", "geometry"}));
    QCOMPARE(m->circle1()->parent(), m.staticCast<ZMeasurement>());
    QCOMPARE(m->boundingRect(), QRectF(0, -5, 10, 10));

    log.clear();
    log.watch(m->circle1().data(), &ZMeasurement::selectedChanged, "circle1 selected");
    log.watch(m->circle2().data(), &ZMeasurement::selectedChanged, "circle2 selected");
    log.watch(m.data(), &ZMeasurement::selectedChanged, "selected");
    m->setSelected(true);
    QCOMPARE(log.entries, QStringList({"circle1 selected", "circle2 selected", "selected"}));
}

void TestZMSignals::ringPartsFirst()
{
    auto m = QSharedPointer<ZMeasurementCircleInside2p>::create();
    // The first two points span the outer diameter, so the centre is (10, 0) and the radius 10;
    // the third lies 5 from that centre and sets the inner radius.
    m->setPoints(QPointF(0, 0), QPointF(20, 0), QPointF(15, 0));
    QCOMPARE(m->circle1()->radius().value(), 10.0);
    QCOMPARE(m->circle2()->radius().value(), 5.0);
    SignalLog log;
    log.watch(m->circle1().data(), &ZMeasurement::geometryUpdated, "outer");
    log.watch(m->circle2().data(), &ZMeasurement::geometryUpdated, "inner");
    log.watch(m.data(), &ZMeasurement::geometryUpdated, "ring");
    m->setP3(QPointF(18, 0)); // only the inner circle changes
    QCOMPARE(log.entries, QStringList({"inner", "ring"}));
}

void TestZMSignals::legendFollowsParent()
{
    auto shape = QSharedPointer<ZMeasurementCircleInside2p>::create();
    auto legend = QSharedPointer<ZMeasurementLegendBase>::create();
    legend->setPlainText("%caption%\nRadius:%radius%");
    QCOMPARE(legend->displayText(), QString("%caption%\nRadius:%radius%"));
    SignalLog log;
    // Connected before the legend gets its parent: Qt calls slots in the order of connection, so
    // the parent's entry precedes what the legend sends in response.
    log.watch(shape.data(), &ZMeasurement::geometryUpdated, "parent geometry");
    legend->setParent(shape);
    QCOMPARE(legend->parent(), shape.staticCast<ZMeasurement>());
    bool listed = false;
    // The shape lists its children by weak reference, so each must be made strong before it can be
    // compared.
    for (const auto &child : shape->child())
        listed = listed || child.toStrongRef() == legend;
    QVERIFY(listed);
    QCOMPARE(legend->displayText(), QString("Ring\nRadius:0.00"));

    log.watch(legend.data(), &ZMeasurementLegendBase::displayTextChanged, "display");
    log.watch(legend.data(), &ZMeasurementLegendBase::parentGeometryUpdated, "parent updated");
    shape->setPoints(QPointF(0, 0), QPointF(5, 0), QPointF(0, 0));
    // The diameter is now 5, so the radius text goes from 0.00 to 2.50. It is renewed before
    // parentGeometryUpdated, so listeners to that signal can already read it.
    QCOMPARE(log.entries, QStringList({"parent geometry", "display", "parent updated"}));
    QCOMPARE(legend->displayText(), QString("Ring\nRadius:2.50"));

    // A geometry change that leaves the shown values alone does not re-signal
    // the text, and a rectangle change of the legend never does.
    log.clear();
    shape->setPoints(QPointF(10, 0), QPointF(15, 0), QPointF(10, 0));
    legend->setRect(QRectF(0, 0, 50, 20));
    QCOMPARE(log.entries, QStringList({"parent geometry", "parent updated"}));

    // Whether the legend shows is the shape's choice.
    shape->setLegendVisible(false);
    QVERIFY(!legend->isLegendVisible());
    shape->setLegendVisible(true);
    QVERIFY(legend->isLegendVisible());

    // Unknown placeholders stay visible rather than vanish.
    legend->setPlainText("%radius% %nosuchkey%");
    QCOMPARE(legend->displayText(), QString("2.50 %nosuchkey%"));

    // A legend outliving its shape keeps its text and has no parent.
    shape.reset();
    // The local pointer was the last strong one, so reset destroys the shape although the legend
    // still refers to it; the anchor then falls back to (0, 0).
    QVERIFY(legend->parent().isNull());
    QCOMPARE(legend->anchorPoint(), QPointF());
}

void TestZMSignals::pointsListOrder()
{
    auto m = QSharedPointer<ZMeasurementPolyLine>::create();
    SignalLog log;
    log.watch(m.data(), &ZMeasurementPointsList::pointChanged, "point");
    log.watch(m.data(), &ZMeasurementPolyLine::polylineChanged, "polyline");
    log.watch(m.data(), &ZMeasurementPointsList::pointsCountUpdated, "count");
    log.watch(m.data(), &ZMeasurement::geometryUpdated, "geometry");
    m->appendPoint(QPointF(1, 1));
    m->setPointAt(0, QPointF(2, 2));
    m->applyTransform(QTransform::fromTranslate(1, 0));
    // One group per call: appending reports the count but no single point, moving one point
    // reports that point but no count, and a transform moves the list as a whole and reports
    // neither.
    QCOMPARE(log.entries, QStringList({"polyline", "count", "geometry", "point", "polyline", "geometry",
                                       "polyline", "geometry"}));

    // Removal by value takes the last equal point.
    m->setPolyline(QPolygonF({QPointF(0, 0), QPointF(5, 5), QPointF(0, 0), QPointF(9, 9)}));
    QVERIFY(m->removePoint(QPointF(0, 0)));
    QCOMPARE(m->polyline(), QPolygonF({QPointF(0, 0), QPointF(5, 5), QPointF(9, 9)}));
    QVERIFY(!m->removePoint(QPointF(4, 4)));
}

// Setting all defining points at once signals each point that moved, in
// point order, after every point is stored; nothing when none moved.
void TestZMSignals::allPointsSignalEachMovedPoint()
{
    {
        auto m = QSharedPointer<ZMeasurementAngle4P>::create();
        m->setAll(QPointF(0, 0), QPointF(10, 0), QPointF(0, 5), QPointF(10, 5));
        SignalLog log;
        log.watch(m.data(), &ZMeasurementAngle4P::aChanged, "a");
        log.watch(m.data(), &ZMeasurementAngle4P::bChanged, "b");
        log.watch(m.data(), &ZMeasurementAngle4P::cChanged, "c");
        log.watch(m.data(), &ZMeasurementAngle4P::dChanged, "d");
        log.watch(m.data(), &ZMeasurement::geometryUpdated, "geometry");
        QPointF seen;
        connect(m.data(), &ZMeasurementAngle4P::bChanged, this, [&](QPointF p) {
            QCOMPARE(m->d(), QPointF(10, 6)); // the later point is in place already
            seen = p;
        });
        m->setAll(QPointF(0, 0), QPointF(11, 0), QPointF(0, 5), QPointF(10, 6));
        QCOMPARE(log.entries, QStringList({"b", "d", "geometry"}));
        QCOMPARE(seen, QPointF(11, 0));
        log.clear();
        m->setAll(QPointF(0, 0), QPointF(11, 0), QPointF(0, 5), QPointF(10, 6));
        QVERIFY(log.entries.isEmpty());
    }
    {
        auto m = QSharedPointer<ZMeasurementEllipse3p>::create();
        m->setPoints(QPointF(0, 0), QPointF(10, 0), QPointF(0, 5));
        SignalLog log;
        log.watch(m.data(), &ZMeasurementEllipse3p::p1Changed, "p1");
        log.watch(m.data(), &ZMeasurementEllipse3p::p2Changed, "p2");
        log.watch(m.data(), &ZMeasurementEllipse3p::p3Changed, "p3");
        m->setPoints(QPointF(1, 0), QPointF(10, 0), QPointF(0, 6));
        QCOMPARE(log.entries, QStringList({"p1", "p3"}));
        QCOMPARE(m->p3(), QPointF(0, 6));
        log.clear();
        m->setPoints(QPointF(1, 0), QPointF(10, 0), QPointF(0, 6));
        QVERIFY(log.entries.isEmpty());
    }
    {
        auto m = QSharedPointer<ZMeasurementCircle3p2>::create();
        m->setCircle1Data({QPointF(0, 0), QPointF(10, 0), QPointF(5, 5)});
        m->setCircle2Data({QPointF(20, 0), QPointF(30, 0), QPointF(25, 5)});
        SignalLog log;
        log.watch(m.data(), &ZMeasurementCircle3p2::p1Changed, "p1");
        log.watch(m.data(), &ZMeasurementCircle3p2::p2Changed, "p2");
        log.watch(m.data(), &ZMeasurementCircle3p2::p3Changed, "p3");
        log.watch(m.data(), &ZMeasurementCircle3p2::p4Changed, "p4");
        log.watch(m.data(), &ZMeasurementCircle3p2::p5Changed, "p5");
        log.watch(m.data(), &ZMeasurementCircle3p2::p6Changed, "p6");
        m->setCircle2Data({QPointF(20, 0), QPointF(31, 0), QPointF(25, 5)});
        QCOMPARE(log.entries, QStringList({"p5"}));
        QCOMPARE(m->p5(), QPointF(31, 0));
        log.clear();
        m->setCircle1Data({QPointF(0, 0), QPointF(10, 0), QPointF(5, 5)});
        QVERIFY(log.entries.isEmpty());
    }
}

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(TestZMSignals)
#include "tst_zm_signals.moc"
