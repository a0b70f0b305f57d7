#include <ZMSetPointPos.h>
#include <ZMeasurementBindablePointList.h>
#include <ZMeasurementPolygon.h>

#include <QtGui/QUndoStack>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

// The bindable list ties handles' points to a measurement's points both
// ways: the editor follows the measurement, the placer drives it.
class TestZMBindable : public QObject
{
    Q_OBJECT

private slots:
    void followsTheMeasurement();
    void drivesTheMeasurement();
};

void TestZMBindable::followsTheMeasurement()
{
    auto m = QSharedPointer<ZMeasurementPolygon>::create();
    m->setPolygon(QPolygonF({QPointF(0, 0), QPointF(10, 0), QPointF(0, 10)}));
    ZMeasurementBindablePointList list(m);
    const auto points = list.points();
    QCOMPARE(points.size(), 3);
    QCOMPARE(points.at(2)->point(), QPointF(0, 10));

    QSignalSpy moved1(points.at(1).data(), &ZMeasurementLWPoint::pointChanged);
    QSignalSpy moved2(points.at(2).data(), &ZMeasurementLWPoint::pointChanged);
    QUndoStack stack;
    stack.push(new ZMSetPointPos(m, 1, QPointF(20, 5)));
    QCOMPARE(moved1.count(), 1);
    QCOMPARE(moved2.count(), 0); // only the moved point reports
    QCOMPARE(points.at(1)->point(), QPointF(20, 5));
    stack.undo();
    QCOMPARE(points.at(1)->point(), QPointF(10, 0));

    // A transform of the whole list reaches every bound point.
    m->applyTransform(QTransform::fromTranslate(1, 1));
    QCOMPARE(points.at(0)->point(), QPointF(1, 1));
    QCOMPARE(points.at(2)->point(), QPointF(1, 11));
}

void TestZMBindable::drivesTheMeasurement()
{
    auto m = QSharedPointer<ZMeasurementPolygon>::create();
    ZMeasurementBindablePointList list(m);
    QVERIFY(list.points().isEmpty());
    QSignalSpy count(m.data(), &ZMeasurementPointsList::pointsCountUpdated);

    auto a = QSharedPointer<ZMeasurementLWPoint>::create(QPointF(1, 2));
    auto b = QSharedPointer<ZMeasurementLWPoint>::create(QPointF(3, 4));
    list.append(a);
    list.append(b);
    QCOMPARE(count.count(), 2);
    QCOMPARE(m->polygon(), QPolygonF({QPointF(1, 2), QPointF(3, 4)}));

    b->setPoint(QPointF(30, 40));
    QCOMPARE(m->pointAt(1), QPointF(30, 40));

    // The last point removed by value: its bound point no longer reaches
    // the measurement, and nothing else moves.
    QVERIFY(m->removePoint(QPointF(30, 40)));
    b->setPoint(QPointF(50, 50));
    QCOMPARE(m->polygon(), QPolygonF({QPointF(1, 2)}));
    a->setPoint(QPointF(7, 7));
    QCOMPARE(m->polygon(), QPolygonF({QPointF(7, 7)}));
}

QTEST_MAIN(TestZMBindable)
#include "tst_zm_bindable.moc"
