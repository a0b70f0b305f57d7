#include "PlacerHost.h"
#include "PlacerScript.h"
#include "SceneDriver.h"
#include "ZTestApplication.h"

#include <ZGIPlaceHandleRect.h>
#include <ZGIShapePlacer.h>

#include <ZMeasurementRect.h>

#include <QtCore/QRegularExpression>
#include <QtTest/QTest>
#include <QtWidgets/QGraphicsScene>

// The shape placer: a rectangle dragged out from its first corner, squares
// under Shift and Ctrl.
class tst_PlacerShapes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void scripts_data();
    void scripts();
    void firstCornerStays_data();
    void firstCornerStays();
    void handlesTurnWithTheShape();
    void statusTip();
};

void tst_PlacerShapes::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    // Clears what earlier tests left in the application object; statusTip compares the complete
    // list of tips and would otherwise see older ones.
    ZTestApplication::instance()->reset();
}

void tst_PlacerShapes::scripts_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("log");

    // Points: top-left, bottom-right, transform origin.
    const QString done = "complete! finished";
    // The first corner follows the pointer until the release, here to 12,11. The origin is the
    // centre of the two corners: (12 + 40) / 2 = 26 and (11 + 30) / 2 = 20.5.
    QTest::newRow("drag down and right")
        << "rect"
        << "press 10,10 => 10,10 10,10 10,10 @ 10,10; move 12,11 => 12,11 12,11 12,11 @ 12,11; release;"
           "move 40,30 => 12,11 40,30 26,20.5 @ 40,30; click => 12,11 40,30 26,20.5"
        << done;
    // The rectangle is not normalized: its top-left remains the first corner, so width and height
    // become negative, here -30 and -20.
    QTest::newRow("drag up and left keeps the first corner")
        << "rect"
        << "press 10,10; release; move -20,-10 => 10,10 -20,-10 -5,0 @ -20,-10; click"
        << done;
    // Shift takes the shorter side. The pointer is 30 right and 10 down from 10,10, so the square
    // has side 10 and ends at 20,20.
    QTest::newRow("shift: inscribed square")
        << "ellipse"
        << "press 10,10; release; move 40,20 shift => 10,10 20,20 15,15 @ 20,20; click"
        << done;
    // Ctrl takes the longer side: from the same 30 and 10 the square gets side 30 and ends at
    // 40,40, beyond the pointer.
    QTest::newRow("ctrl: described square")
        << "ellipse"
        << "press 10,10; release; move 40,20 ctrl => 10,10 40,40 25,25 @ 40,40; click"
        << done;
    QTest::newRow("shift wins over ctrl")
        << "arc"
        << "press 10,10; release; move 40,20 shift ctrl => 10,10 20,20 15,15 @ 20,20; click"
        << done;
    // Each axis keeps its own sign: offsets of -30 and -10 give a side of 10 towards up and left,
    // so the corner lands on 0,0.
    QTest::newRow("shift while dragging up and left")
        << "rect"
        << "press 10,10; release; move -20,0 shift => 10,10 0,0 5,5 @ 0,0; click"
        << done;
    // There is no first corner to measure a square from yet, so the pointer position 15,12 is
    // taken as it is.
    QTest::newRow("ctrl in the first step changes nothing")
        << "simple text"
        << "press 10,10; move 15,12 ctrl => 15,12 15,12 15,12; release; move 20,20; click => 15,12 20,20 17.5,16"
        << done;
    // A rectangle without width or height is completed like one with a size.
    QTest::newRow("all clicks on one point")
        << "rect"
        << "press 5,5; release; move 5,5; click => 5,5 5,5 5,5"
        << done;
    QTest::newRow("escape while placing the second corner")
        << "rect"
        << "press 10,10; release; move 40,30; esc => 10,10 40,30 25,20"
        << "cancelled!";
}

void tst_PlacerShapes::scripts()
{
    QFETCH(QString, tool);
    QFETCH(QString, script);
    QFETCH(QString, log);
    PlacerScript(tool).run(script, log);
}

void tst_PlacerShapes::firstCornerStays_data()
{
    QTest::addColumn<QPointF>("to");
    // Values streamed into a row must have exactly the column's type, which is why the rows wrap
    // single modifiers in Qt::KeyboardModifiers.
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("down right") << QPointF(40, 30) << Qt::KeyboardModifiers();
    QTest::newRow("up left") << QPointF(-20, -10) << Qt::KeyboardModifiers();
    // Here width and height have opposite signs, as in the next row, so the square must choose its
    // direction per axis.
    QTest::newRow("up right, shift") << QPointF(40, -30) << Qt::KeyboardModifiers(Qt::ShiftModifier);
    QTest::newRow("down left, ctrl") << QPointF(-40, 30) << Qt::KeyboardModifiers(Qt::ControlModifier);
}

void tst_PlacerShapes::firstCornerStays()
{
    QFETCH(QPointF, to);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QGraphicsScene scene;
    PlacerHost host(&scene);
    SceneDriver driver(&scene, &host);
    auto m = QSharedPointer<ZMeasurementRect>::create();
    auto *placer = new ZGIShapePlacer(m);
    host.host(placer);
    driver.press(QPointF(10, 10));
    driver.release(QPointF(10, 10));
    driver.move(to, modifiers);
    // QRectF returns its stored x and y as topLeft even when the size is negative, so this holds
    // for drags in each direction.
    QCOMPARE(m->rect().topLeft(), QPointF(10, 10));
    const QList<QGraphicsItem *> handles = placer->childItems();
    QCOMPARE(handles.size(), 2);
    QCOMPARE(handles.at(0)->pos(), QPointF(10, 10));
    // The handle is compared with the rectangle's corner and not with the pointer, since under
    // Shift or Ctrl the two differ.
    QCOMPARE(handles.at(1)->pos(), m->rect().bottomRight());
    QCOMPARE(m->transformOriginPoint(), m->rect().center());
}

void tst_PlacerShapes::handlesTurnWithTheShape()
{
    QGraphicsScene scene;
    PlacerHost host(&scene);
    SceneDriver driver(&scene, &host);
    auto m = QSharedPointer<ZMeasurementRect>::create();
    // Set before the placer is built. The expected handle rotation is 360 - 30 = 330, because the
    // measurement's angle and the item's rotation run in opposite senses.
    m->setAngle(30);
    auto *placer = new ZGIShapePlacer(m);
    host.host(placer);
    driver.press(QPointF(0, 0));
    driver.move(QPointF(1, 1));
    driver.release(QPointF(1, 1));
    driver.move(QPointF(20, 10));
    const QList<QGraphicsItem *> handles = placer->childItems();
    QCOMPARE(handles.size(), 2);
    QCOMPARE(handles.at(0)->rotation(), 330.0);
    QCOMPARE(handles.at(1)->rotation(), 330.0);
}

void tst_PlacerShapes::statusTip()
{
    ZGIShapePlacer placer(QSharedPointer<ZMeasurementRect>::create());
    QCOMPARE(ZTestApplication::instance()->statusTips(),
             QStringList{"Press \"Shift\" to create inscribed shape or press \"Ctrl\" to create described shape."});
}

ZS_TEST_MAIN(tst_PlacerShapes)
#include "tst_placer_shapes.moc"
