/*
 * Pushes undo commands for measurements on a QUndoStack and compares the measurement's state after
 * push, undo and redo. QUndoStack::push takes ownership of a command, runs its redo at once and
 * then offers it to the command below for merging, so a push alone already changes the
 * measurement. The property rows pair a maker function with a property and a new value and share
 * one test body. The transform tests cover stored geometry, merging inside a mouse drag and turned
 * rectangles; the last test moves single points by index.
 */
#include <PropertyType.h>
#include <ZMCommands.h>
#include <ZMeasurementAngle.h>
#include <ZMeasurementAngle4P.h>
#include <ZMeasurementCircle3p2.h>
#include <ZMeasurementPolygon.h>
#include <ZMeasurementRect.h>
#include <ZMeasurementSegment.h>

#include <QtGui/QUndoStack>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsSceneMouseEvent>

#include <functional>

using Maker = std::function<QSharedPointer<ZMeasurement>()>;
// Needed for the types to travel in test data columns; the macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(Maker)
Q_DECLARE_METATYPE(PropertyType)

namespace {

// Measurements whose properties all start away from zero, so that a command
// that restores a default instead of the old value shows up.
QSharedPointer<ZMeasurement> circles()
{
    auto m = QSharedPointer<ZMeasurementCircle3p2>::create();
    m->setCircle1Data({QPointF(1, 2), QPointF(3, 4), QPointF(5, 7)});
    m->setCircle2Data({QPointF(11, 12), QPointF(13, 14), QPointF(15, 17)});
    return m;
}

QSharedPointer<ZMeasurement> angle4p()
{
    auto m = QSharedPointer<ZMeasurementAngle4P>::create();
    m->setAll(QPointF(1, 1), QPointF(2, 3), QPointF(4, 5), QPointF(6, 9));
    return m;
}

QSharedPointer<ZMeasurement> angle()
{
    auto m = QSharedPointer<ZMeasurementAngle>::create();
    m->setPoints(QPointF(10, 0), QPointF(1, 1), QPointF(0, 10));
    return m;
}

QSharedPointer<ZMeasurement> rect()
{
    auto m = QSharedPointer<ZMeasurementRect>::create();
    // The origin (16, 22) is the centre of the rectangle: 1 + 30 / 2 and 2 + 40 / 2.
    m->setCore({QRectF(1, 2, 30, 40), 12.5, QPointF(16, 22)});
    return m;
}

QSharedPointer<ZMeasurement> segment()
{
    auto m = QSharedPointer<ZMeasurementSegment>::create();
    m->setLine(QLineF(1, 2, 3, 4));
    return m;
}

void press(QGraphicsScene &scene, QEvent::Type type)
{
    QGraphicsSceneMouseEvent event(type);
    event.setButton(Qt::LeftButton);
    // Qt's convention: button names the one that caused the event, buttons those still held, so a
    // release carries none.
    event.setButtons(type == QEvent::GraphicsSceneMousePress ? Qt::LeftButton : Qt::NoButton);
    QCoreApplication::sendEvent(&scene, &event);
}

QTransform shift(double dx, double dy)
{
    return QTransform::fromTranslate(dx, dy);
}

} // namespace

class TestZMCommands : public QObject
{
    Q_OBJECT

private slots:
    void propertyIds();
    void propertyCommand_data();
    void propertyCommand();
    void propertyCommandWithoutProperty();
    void transformUndoRestoresExactly();
    void transformMergesWithinOneDrag();
    void transformOfRotatedRectangle();
    void setPointPos();
};

void TestZMCommands::propertyIds()
{
    // Stored by callers: the numbers and names must not drift.
    const QList<QPair<PropertyType, int>> ids = {
        {PropertyType::p1, 42},     {PropertyType::p6, 47},     {PropertyType::a, 48},
        {PropertyType::d, 51},      {PropertyType::angle, 53},  {PropertyType::center, 54},
        {PropertyType::pointA, 55}, {PropertyType::pointB, 56}, {PropertyType::selected, 58},
        {PropertyType::none, 60}};
    for (const auto &id : ids)
        QCOMPARE(int(id.first), id.second);
    QCOMPARE(ZM::propertyName(PropertyType::p4), QByteArray("p4"));
    QCOMPARE(ZM::propertyName(PropertyType::c), QByteArray("c"));
    QCOMPARE(ZM::propertyName(PropertyType::pointB), QByteArray("pointB"));
    QVERIFY(ZM::propertyName(PropertyType::none).isEmpty());
    // 52 lies in the gap between d (51) and angle (53) and so has no name.
    QVERIFY(ZM::propertyName(PropertyType(52)).isEmpty());
}

void TestZMCommands::propertyCommand_data()
{
    QTest::addColumn<Maker>("make");
    QTest::addColumn<PropertyType>("type");
    QTest::addColumn<QVariant>("value");

    const PropertyType points[] = {PropertyType::p1, PropertyType::p2, PropertyType::p3,
                                   PropertyType::p4, PropertyType::p5, PropertyType::p6};
    // For i = 2 this gives the row "p3", which sets p3 to (102, -50), a value no point of
    // circles() starts with.
    for (int i = 0; i < 6; ++i)
        QTest::addRow("p%d", i + 1) << Maker(circles) << points[i] << QVariant(QPointF(100 + i, -50));
    const PropertyType ends[] = {PropertyType::a, PropertyType::b, PropertyType::c, PropertyType::d};
    for (int i = 0; i < 4; ++i)
        QTest::addRow("%c", 'a' + i) << Maker(angle4p) << ends[i] << QVariant(QPointF(-7, 70 + i));
    QTest::newRow("angle") << Maker(rect) << PropertyType::angle << QVariant(-33.0);
    QTest::newRow("center") << Maker(angle) << PropertyType::center << QVariant(QPointF(5, 5));
    QTest::newRow("pointA") << Maker(angle) << PropertyType::pointA << QVariant(QPointF(20, 1));
    QTest::newRow("pointB") << Maker(angle) << PropertyType::pointB << QVariant(QPointF(1, 20));
    QTest::newRow("selected") << Maker(segment) << PropertyType::selected << QVariant(true);
}

void TestZMCommands::propertyCommand()
{
    QFETCH(Maker, make);
    QFETCH(PropertyType, type);
    QFETCH(QVariant, value);

    const QSharedPointer<ZMeasurement> m = make();
    const QByteArray name = ZM::propertyName(type);
    const QVariant before = m->property(name.constData());
    // An invalid variant would mean that the measurement lacks the property, and a value equal to
    // the new one would let the checks below pass without a working command.
    QVERIFY(before.isValid());
    QVERIFY(before != value);

    QUndoStack stack;
    // Created after make(), so the signals of the setup are not counted.
    QSignalSpy geometry(m.data(), &ZMeasurement::geometryUpdated);
    stack.push(new ZMPropertyCommand(m, type, value, NotMergeable, nullptr));
    QCOMPARE(m->property(name.constData()), value);
    // Selecting changes no geometry, so that row makes no claim about the signal.
    if (type != PropertyType::selected)
        QCOMPARE(geometry.count(), 1);

    stack.undo();
    QCOMPARE(m->property(name.constData()), before);
    // The second round shows that redo did not overwrite the stored old value.
    stack.redo();
    QCOMPARE(m->property(name.constData()), value);
    stack.undo();
    QCOMPARE(m->property(name.constData()), before);
}

void TestZMCommands::propertyCommandWithoutProperty()
{
    // A handle without a property, or a kind without that property, must
    // leave the measurement alone rather than add a dynamic property.
    const QSharedPointer<ZMeasurement> m = segment();
    QUndoStack stack;
    stack.push(new ZMPropertyCommand(m, PropertyType::none, QVariant(QPointF(9, 9))));
    QVERIFY(m->dynamicPropertyNames().isEmpty());

    // Has to stand before the push that logs it; Qt Test fails the test if the message never
    // comes.
    QTest::ignoreMessage(QtWarningMsg, "ZMPropertyCommand: ZMeasurementSegment has no property \"p5\"");
    stack.push(new ZMPropertyCommand(m, PropertyType::p5, QVariant(QPointF(9, 9))));
    QVERIFY(m->dynamicPropertyNames().isEmpty());
    stack.undo();
    QVERIFY(m->dynamicPropertyNames().isEmpty());
}

void TestZMCommands::transformUndoRestoresExactly()
{
    // A transform that does not round-trip in floating point: undo must
    // still give back the very same points.
    auto m = QSharedPointer<ZMeasurementPolygon>::create();
    const QPolygonF original({QPointF(0.1, 0.2), QPointF(10.3, 0.7), QPointF(0.9, 10.1)});
    m->setPolygon(original);
    QTransform t;
    // QTransform applies the last call first: a point is scaled, then turned, then moved.
    t.translate(3.3, 1.1).rotate(37).scale(1.7, 0.3);

    QUndoStack stack;
    stack.push(new ZMTransformCommand(m, t));
    const QPolygonF moved = m->polygon();
    QCOMPARE(moved, t.map(original));
    stack.undo();
    QVERIFY(m->polygon() == original);
    for (int i = 0; i < original.size(); ++i) {
        QCOMPARE(m->polygon().at(i).x(), original.at(i).x());
        QCOMPARE(m->polygon().at(i).y(), original.at(i).y());
    }
    stack.redo();
    QVERIFY(m->polygon() == moved);
}

void TestZMCommands::transformMergesWithinOneDrag()
{
    QGraphicsScene scene;
    auto m = QSharedPointer<ZMeasurementSegment>::create();
    m->setLine(QLineF(0, 0, 10, 0));
    auto other = QSharedPointer<ZMeasurementSegment>::create();
    QUndoStack stack;

    // The commands are not told about the drag; the mouse events sent to the scene mark where it
    // begins and ends.
    press(scene, QEvent::GraphicsSceneMousePress);
    for (int i = 0; i < 3; ++i)
        stack.push(new ZMTransformCommand(m, shift(1, 2)));
    press(scene, QEvent::GraphicsSceneMouseRelease);
    QCOMPARE(stack.count(), 1);
    // Three shifts by (1, 2) add up to (3, 6) in one command.
    QCOMPARE(m->line(), QLineF(3, 6, 13, 6));

    // The new press closes off the merged command, although the next one belongs to the same
    // measurement: 1 + 3 = 4 commands.
    press(scene, QEvent::GraphicsSceneMousePress);
    stack.push(new ZMTransformCommand(m, shift(10, 0)));
    stack.push(new ZMTransformCommand(other, shift(5, 5))); // another measurement: no merge
    stack.push(new ZMTransformCommand(m, shift(10, 0)));    // not next to its own: no merge
    press(scene, QEvent::GraphicsSceneMouseRelease);
    QCOMPARE(stack.count(), 4);

    stack.undo();
    stack.undo();
    stack.undo();
    // The two shifts by 10 and the one of the other measurement are gone; the first drag still
    // stands.
    QCOMPARE(m->line(), QLineF(3, 6, 13, 6));
    stack.undo();
    QCOMPARE(m->line(), QLineF(0, 0, 10, 0));
    stack.redo();
    QCOMPARE(m->line(), QLineF(3, 6, 13, 6));

    // The merged command reports the whole drag's transform.
    const auto *merged = dynamic_cast<const ZMTransformCommand *>(stack.command(0));
    QVERIFY(merged);
    QCOMPARE(merged->transform().map(QPointF(0, 0)), QPointF(3, 6));
}

void TestZMCommands::transformOfRotatedRectangle()
{
    // A drag of a turned rectangle moves rectangle and origin together and
    // keeps the angle; the corners move by the drag exactly.
    auto m = QSharedPointer<ZMeasurementRect>::create();
    // The origin is the centre, so it moves with the drag from (20, 10) to (25, 7).
    m->setCore({QRectF(0, 0, 40, 20), 30.0, QPointF(20, 10)});
    const QPolygonF before = m->polygon();
    QUndoStack stack;
    stack.push(new ZMTransformCommand(m, shift(5, -3)));
    QCOMPARE(m->angle(), 30.0);
    QCOMPARE(m->transformOriginPoint(), QPointF(25, 7));
    const QPolygonF after = m->polygon();
    for (int i = 0; i < before.size(); ++i)
        QCOMPARE(after.at(i), before.at(i) + QPointF(5, -3));

    // A turn about the origin adds to the angle instead of skewing the rect.
    stack.push(new ZMTransformCommand(m, QTransform().translate(25, 7).rotate(-15).translate(-25, -7)));
    // Qt turns clockwise for positive values on a y-down scene and the measurement counts the
    // other way, so rotate(-15) adds: 30 + 15 = 45. The pivot (25, 7) is the origin, so the
    // rectangle stays where it was.
    QCOMPARE(m->angle(), 45.0);
    QCOMPARE(m->rect(), QRectF(5, -3, 40, 20));
    stack.undo();
    QCOMPARE(m->angle(), 30.0);
}

void TestZMCommands::setPointPos()
{
    auto m = QSharedPointer<ZMeasurementPolygon>::create();
    m->setPolygon(QPolygonF({QPointF(0, 0), QPointF(10, 0), QPointF(0, 10)}));
    QSignalSpy moved(m.data(), &ZMeasurementPointsList::pointChanged);
    QSignalSpy count(m.data(), &ZMeasurementPointsList::pointsCountUpdated);

    QUndoStack stack;
    stack.push(new ZMSetPointPos(m, 1, QPointF(20, 5)));
    QCOMPARE(m->pointAt(1), QPointF(20, 5));
    QCOMPARE(moved.count(), 1);
    QCOMPARE(moved.at(0).at(0).toInt(), 1);
    stack.undo();
    QCOMPARE(m->polygon(), QPolygonF({QPointF(0, 0), QPointF(10, 0), QPointF(0, 10)}));
    // Neither the push nor the undo adds or removes a point, so the count signal stays silent.
    QCOMPARE(count.count(), 0);

    // Out of range, before and after a change of the list: nothing happens.
    stack.push(new ZMSetPointPos(m, 3, QPointF(1, 1)));
    stack.push(new ZMSetPointPos(m, -1, QPointF(1, 1)));
    QCOMPARE(m->count(), 3);
    // Index 2 is valid when the command is made but no longer when push runs it, so the range has
    // to be checked at that moment too.
    auto late = new ZMSetPointPos(m, 2, QPointF(7, 7));
    m->removePoint(QPointF(0, 10));
    stack.push(late);
    QCOMPARE(m->polygon(), QPolygonF({QPointF(0, 0), QPointF(10, 0)}));
}

// The graphics scene needs a QApplication, which QTEST_MAIN creates in a Widgets build.
QTEST_MAIN(TestZMCommands)
#include "tst_zm_commands.moc"
