/*
 * Tests the interactive placing of angle measurements with three and with four points. Most cases
 * are short scripts of mouse and key steps, run by PlacerScript, with the points expected after a
 * step and the log expected at the end. One test drives a placer by hand through a scene, a host
 * and a driver to examine how its handles turn. The application object collects status tips across
 * runs, so it is reset before each test.
 */
#include "PlacerHost.h"
#include "PlacerScript.h"
#include "SceneDriver.h"
#include "ZTestApplication.h"

#include <ZGIAnglePlacer.h>

#include <ZMeasurementAngle.h>

#include <QtCore/QRegularExpression>
#include <QtTest/QTest>
#include <QtWidgets/QGraphicsScene>

// The three-point and the four-point angle placers.
class tst_PlacerAngles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void scripts_data();
    void scripts();
    void handlesTurnAlongTheLegs();
    void statusTips();
};

void tst_PlacerAngles::init()
{
    // Turns any warning into a failure. QtTest forgets the pattern when a test function ends, so
    // it is set again each time.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    ZTestApplication::instance()->reset();
}

void tst_PlacerAngles::scripts_data()
{
    // Steps in a script are separated by semicolons. The points after => stand in the order named
    // in the comment above each group of rows.
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("log");
    const QString done = "complete! finished";

    // Points: A, centre, B.
    QTest::newRow("angle")
        << "angle"
        << "press 0,0 => 0,0 0,0 0,0 @ 0,0; move 2,0 => 2,0 2,0 2,0; release @ 2,0;"
           "move 10,0 => 2,0 10,0 10,0 @ 10,0 r=0; click @ 10,0;"
           "move 10,-10 => 2,0 10,0 10,-10 @ 10,-10 r=270; click"
        << done;
    QTest::newRow("angle: a click without moving")
        << "angle" << "press 5,5; release => 5,5 5,5 5,5 @ 5,5; click @ 5,5; click" << done;
    // With Ctrl the vertex snaps to the nearest step of 15 degrees and keeps its distance. The
    // point (100, 10) lies at about 5.7 degrees and sqrt(100² + 10²) = 100.4988 from the start, so
    // it moves to (100.4988, 0).
    QTest::newRow("angle: shift alone does not snap the vertex")
        << "angle"
        << "press 0,0; release; move 100,10 shift => 0,0 100,10 100,10;"
           "move 100,10 ctrl => 0,0 100.4987562112089,0 100.4987562112089,0 @ 100.4987562112089,0; click; click"
        << done;
    // The opening is snapped, not the direction of the second leg. The first leg lies at 10
    // degrees and the pointer at 57, an opening of 47. It becomes 45, so the leg turns to 55
    // degrees and keeps its length of 50; snapping the direction itself would have given 60.
    QTest::newRow("angle: shift snaps the opening")
        << "angle"
        << "press 98.4807753012208,-17.364817766693033; release; move 0,0; click;"
           "move 27.231951750751353,-41.9335283972712 => 98.4807753012208,-17.364817766693033 0,0 "
           "27.231951750751353,-41.9335283972712;"
           "move 27.231951750751353,-41.9335283972712 shift => 98.4807753012208,-17.364817766693033 0,0 "
           "28.678821817552308,-40.95760221444959 @ 28.678821817552308,-40.95760221444959;"
           "move 27.231951750751353,-41.9335283972712 ctrl => 98.4807753012208,-17.364817766693033 0,0 "
           "28.678821817552308,-40.95760221444959; click"
        << done;
    // A second leg of length 0 has no direction to snap, and the point stays on the vertex.
    QTest::newRow("angle: the second leg onto the vertex")
        << "angle" << "press 0,0; release; move 10,0; click; move 10,0 ctrl => 0,0 10,0 10,0; click" << done;
    QTest::newRow("angle: all clicks on one point")
        << "angle" << "press 3,3; release; move 3,3; click; move 3,3 shift; click => 3,3 3,3 3,3" << done;
    QTest::newRow("angle: escape on the vertex")
        << "angle" << "press 0,0; release; move 10,0; esc => 0,0 10,0 10,0" << "cancelled!";

    // Points: a, b, c, d.
    QTest::newRow("four-point angle")
        << "angle4p"
        << "press 0,0 => 0,0 0,0 0,0 0,0; release; move 10,0 => 0,0 10,0 10,0 10,0 @ 10,0 r=0;"
           "click => 0,0 10,0 10,0 10,0 @ 10,0; move 20,20 ctrl shift => 0,0 10,0 20,20 20,20 @ 20,20 r=0;"
           "click => 0,0 10,0 20,20 20,20 @ 20,20; move 40,21 ctrl => 0,0 10,0 20,20 40.02498439450079,20 r=0;"
           "click"
        << done;
    QTest::newRow("four-point angle: shift alone does not snap")
        << "angle4p" << "press 0,0; release; move 100,10 shift => 0,0 100,10 100,10 100,10; click; click; click"
        << done;
    QTest::newRow("four-point angle: a click without moving")
        << "angle4p" << "press 1,1; release; click; click; click => 1,1 1,1 1,1 1,1" << done;
}

void tst_PlacerAngles::scripts()
{
    QFETCH(QString, tool);
    QFETCH(QString, script);
    QFETCH(QString, log);
    PlacerScript(tool).run(script, log);
}

void tst_PlacerAngles::handlesTurnAlongTheLegs()
{
    QGraphicsScene scene;
    PlacerHost host(&scene);
    SceneDriver driver(&scene, &host);
    auto *placer = new ZGIAnglePlacer(QSharedPointer<ZMeasurementAngle>::create());
    host.host(placer);
    driver.press(QPointF(0, 0));
    driver.release(QPointF(0, 0));
    driver.move(QPointF(10, 0));
    // The list is a snapshot with two handles. The click below adds a third, so the list has to be
    // fetched again.
    const QList<QGraphicsItem *> handles = placer->childItems();
    // While the vertex is placed both handles point along the first leg.
    QCOMPARE(handles.at(0)->rotation(), 180.0);
    QCOMPARE(handles.at(1)->rotation(), 0.0);
    driver.click(QPointF(10, 0));
    driver.move(QPointF(10, -10));
    const QList<QGraphicsItem *> all = placer->childItems();
    QCOMPARE(all.size(), 3);
    QCOMPARE(all.at(0)->rotation(), 180.0);
    // Item rotation runs clockwise, so a leg pointing straight up, at 90 degrees counterclockwise,
    // gives 360 - 90 = 270.
    QCOMPARE(all.at(2)->rotation(), 270.0);
    // The vertex handle on the bisector of the legs at 180 and 90 degrees.
    QCOMPARE(all.at(1)->rotation(), 225.0);
    QCOMPARE(all.at(1)->pos(), QPointF(10, 0));
    // With the pointer on the vertex it turns along the first leg.
    driver.move(QPointF(10, 0));
    QCOMPARE(all.at(1)->rotation(), 0.0);
}

void tst_PlacerAngles::statusTips()
{
    PlacerScript(QStringLiteral("angle")).run("esc", "cancelled!");
    PlacerScript(QStringLiteral("angle4p")).run("esc", "cancelled!");
    // The list covers both runs and must hold this text exactly once.
    QCOMPARE(ZTestApplication::instance()->statusTips(),
             QStringList{"Press \"Ctrl\" or \"Shift\" to modify angle with step 15 degrees."});
}

ZS_TEST_MAIN(tst_PlacerAngles)
#include "tst_placer_angles.moc"
