#include "PlacerHost.h"
#include "PlacerScript.h"
#include "SceneDriver.h"
#include "ZTestApplication.h"

#include <ZGIPolygonPlacer.h>
#include <ZGIPolylinePlacer.h>

#include <ZMeasurementPolyLine.h>
#include <ZMeasurementPolygon.h>

#include <QtCore/QRegularExpression>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QGraphicsScene>

#include <cmath>

// The polyline and polygon placers: a point per click, the end on a double
// click as Qt delivers it (press, release, double click, release).
class tst_PlacerPointLists : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void scripts_data();
    void scripts();
    void firstHandleTurnsOnlyWhenClosed_data();
    void firstHandleTurnsOnlyWhenClosed();
    void ctrlLegTurnsThePreviousHandleTowardsThePointer_data();
    void ctrlLegTurnsThePreviousHandleTowardsThePointer();
    void cancelPlaceSignal();
    void metaObject();
};

void tst_PlacerPointLists::init()
{
    // Qt Test clears this setting between tests, so it is made before each one. The pattern
    // matches every message, so a single warning fails the running row.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void tst_PlacerPointLists::scripts_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("log");
    const QString done = "complete! finished";

    for (const char *tool : {"polyline", "polyline with notches", "polygon"}) {
        QTest::addRow("%s: A, B, C", tool)
            << tool
            << "press 10,10 => 10,10 @ 10,10; release => 10,10 10.00001,10.00001 @ 10.00001,10.00001;"
               "move 50,10 => 10,10 50,10 @ 50,10; click => 10,10 50,10 50.00001,10.00001;"
               "move 50,50 => 10,10 50,10 50,50; dclick => 10,10 50,10 50,50 @ none"
            << done;
        QTest::addRow("%s: the first point dragged", tool)
            << tool << "press 10,10; move 20,20 => 20,20 @ 20,20; release => 20,20 20.00001,20.00001; dclick 40,40"
            << done;
        QTest::addRow("%s: a double click first", tool) << tool << "dclick 10,10 => 10,10 @ none" << done;
        QTest::addRow("%s: a double click right after the first point", tool)
            << tool << "press 10,10; release; dclick => 10,10 10.00001,10.00001" << done;
        // The first press and its release, or a whole double click, in one
        // pass of the event loop.
        QTest::addRow("%s: the first click in one pass", tool)
            << tool
            << "press! 10,10; release! => 10,10 10.00001,10.00001 @ 10.00001,10.00001;"
               "move 50,10; click; move 50,50; dclick => 10,10 50,10 50,50 @ none"
            << done;
        QTest::addRow("%s: a double click first, in one pass", tool) << tool << "dclick! 10,10 => 10,10 @ none" << done;
        QTest::addRow("%s: ctrl snaps each leg", tool)
            << tool
            << "press 0,0; release; move 100,10 ctrl => 0,0 100.4987562112089,0 @ 100.4987562112089,0;"
               "move 100,10 ctrl shift => 0,0 100.4987562112089,0; move 100,10 shift => 0,0 100,10; click;"
               "move 110,21 ctrl => 0,0 100,10 110.51189802081432,20.51189802081432;"
               "dclick => 0,0 100,10 110.51189802081432,20.51189802081432"
            << done;
        QTest::addRow("%s: all clicks on one point", tool)
            << tool << "press 5,5; release; move 5,5; click; move 5,5; dclick 5,5 => 5,5 5,5 5,5" << done;
    }

    // Escape and the right button in every state.
    QTest::newRow("escape while the first point is dragged")
        << "polyline" << "press 10,10; move 20,20; esc => 20,20" << "cancelled!";
    QTest::newRow("escape on the second point")
        << "polyline" << "press 10,10; release; move 30,30; esc => 10,10 30,30" << "cancelled!";
    QTest::newRow("escape on the third point")
        << "polygon" << "press 0,0; release; move 10,0; click; move 10,10; esc => 0,0 10,0 10,10" << "cancelled!";
    QTest::newRow("right button on the second point")
        << "polygon" << "press 10,10; release; move 30,30; rclick => 10,10 30,30" << "cancelled!";
    QTest::newRow("right button with the left held")
        << "polyline" << "press 10,10; rpress; rrelease; move 15,15 => 15,15; release; dclick 30,30" << done;
    QTest::newRow("right button before the first press")
        << "polygon" << "rclick 3,3; press 10,10 =>" << "cancelled!";
    // Once completed, no handle holds the grab: neither a move nor Escape
    // before the deferred finish reaches the finished measurement.
    QTest::newRow("a move after the double click")
        << "polyline"
        << "press 0,0; release; move 10,0; click; move 20,5; dclick! 20,5; move! 99,99 => 0,0 10,0 20,5 @ none"
        << done;
    QTest::newRow("escape after the double click")
        << "polygon" << "press 0,0; release; move 10,0; click; move 20,5; dclick! 20,5; escrelease!; rpress! 200,200; rrelease!"
        << done;
}

void tst_PlacerPointLists::scripts()
{
    QFETCH(QString, tool);
    QFETCH(QString, script);
    QFETCH(QString, log);
    PlacerScript(tool).run(script, log);
}

void tst_PlacerPointLists::firstHandleTurnsOnlyWhenClosed_data()
{
    QTest::addColumn<bool>("closed");
    QTest::newRow("polygon") << true;
    QTest::newRow("polyline") << false;
}

// The last point is a neighbour of the first one only in a closed shape. Moving it must therefore
// turn the first handle of a polygon and leave that of a polyline alone.
void tst_PlacerPointLists::firstHandleTurnsOnlyWhenClosed()
{
    QFETCH(bool, closed);
    QGraphicsScene scene;
    PlacerHost host(&scene);
    SceneDriver driver(&scene, &host);
    ZGIPointListPlacer *placer = nullptr;
    if (closed)
        placer = new ZGIPolygonPlacer(QSharedPointer<ZMeasurementPolygon>::create());
    else
        placer = new ZGIPolylinePlacer(QSharedPointer<ZMeasurementPolyLine>::create());
    QCOMPARE(placer->isClosed(), closed);
    host.host(placer);
    driver.press(QPointF(0, 0));
    driver.release(QPointF(0, 0));
    driver.move(QPointF(100, 0));
    driver.click(QPointF(100, 0));
    // Child items of equal stacking order come in insertion order, so this is the handle of the
    // point at 0,0.
    QGraphicsItem *first = placer->childItems().first();
    driver.move(QPointF(100, 100));
    const double before = first->rotation();
    // The third point goes from 100,100 to 0,100 while the first two stay, so a changed rotation
    // can come only from the closing leg.
    driver.move(QPointF(0, 100));
    QCOMPARE(first->rotation() != before, closed);
    QCOMPARE(first->pos(), QPointF(0, 0));
}

void tst_PlacerPointLists::ctrlLegTurnsThePreviousHandleTowardsThePointer_data()
{
    QTest::addColumn<bool>("closed");
    QTest::newRow("polygon") << true;
    QTest::newRow("polyline") << false;
}

void tst_PlacerPointLists::ctrlLegTurnsThePreviousHandleTowardsThePointer()
{
    QFETCH(bool, closed);
    // The pointer 100 away at 20 degrees from the last point; Ctrl puts the
    // new point at 15 degrees.
    auto at = [](const QPointF &from, double degrees) {
        QLineF l(from, from + QPointF(100, 0));
        l.setAngle(degrees);
        return l.p2();
    };
    auto near = [](double a, double b) { return std::abs(a - b) < 1e-9; };
    QGraphicsScene scene;
    PlacerHost host(&scene);
    SceneDriver driver(&scene, &host);
    ZGIPointListPlacer *placer = nullptr;
    if (closed)
        placer = new ZGIPolygonPlacer(QSharedPointer<ZMeasurementPolygon>::create());
    else
        placer = new ZGIPolylinePlacer(QSharedPointer<ZMeasurementPolyLine>::create());
    host.host(placer);
    driver.press(QPointF(0, 0));
    driver.release(QPointF(0, 0));

    // The first leg: the first handle looks along the line from the pointer
    // to it (200 degrees), not from the snapped point (195).
    driver.move(at(QPointF(0, 0), 20), Qt::ControlModifier);
    QList<QGraphicsItem *> handles = placer->childItems();
    QCOMPARE(handles.size(), 2);
    QVERIFY(QLineF(handles.at(1)->pos(), at(QPointF(0, 0), 15)).length() < 1e-9);
    QVERIFY2(near(handles.at(0)->rotation(), 160.0), qPrintable(QString::number(handles.at(0)->rotation())));

    driver.move(QPointF(100, 0));
    driver.click(QPointF(100, 0));
    // The second leg: the vertex handle at (100, 0) halves 180 degrees (back
    // to the first point) and 20 degrees (the pointer): 100, so rotation
    // 260 (the snapped point would give 262.5).
    driver.move(at(QPointF(100, 0), 20), Qt::ControlModifier);
    handles = placer->childItems();
    QCOMPARE(handles.size(), 3);
    QVERIFY(QLineF(handles.at(2)->pos(), at(QPointF(100, 0), 15)).length() < 1e-9);
    QCOMPARE(handles.at(1)->pos(), QPointF(100, 0));
    QVERIFY2(near(handles.at(1)->rotation(), 260.0), qPrintable(QString::number(handles.at(1)->rotation())));
}

void tst_PlacerPointLists::cancelPlaceSignal()
{
    QGraphicsScene scene;
    PlacerHost host(&scene);
    SceneDriver driver(&scene, &host);
    auto *placer = new ZGIPolylinePlacer(QSharedPointer<ZMeasurementPolyLine>::create());
    host.host(placer);
    driver.press(QPointF(0, 0));
    driver.release(QPointF(0, 0));
    // The signal is emitted directly, with no input event behind it. Bracketing it with beginInput
    // and endInput gives the log entry the exclamation mark that scripted input also gets.
    host.beginInput();
    Q_EMIT placer->cancelPlace();
    host.endInput();
    QCOMPARE(host.log(), QStringList{"cancelled!"});
}

void tst_PlacerPointLists::metaObject()
{
    ZGIPolylinePlacer placer(QSharedPointer<ZMeasurementPolyLine>::create());
    const QMetaObject *mo = &ZGIPointListPlacer::staticMetaObject;
    QCOMPARE(mo->className(), "ZGIPointListPlacer");
    QStringList methods;
    // Starting at methodOffset leaves out the methods inherited from the base classes.
    for (int i = mo->methodOffset(); i < mo->methodCount(); ++i)
        methods << QString::fromLatin1(mo->method(i).methodSignature());
    // The comparison covers names, argument types and declaration order, with signals ahead of
    // slots as moc lists them. Renaming or reordering one of them fails here.
    QCOMPARE(methods, (QStringList{"handleAdded(ZGIPlaceHandleRect*)", "placeFirst()", "placeNext()", "cancelPlace()",
                                   "placeFinish()", "onHandleAdded(ZGIPlaceHandleRect*)", "onPlaceFirst()",
                                   "onPlaceNextBegin()", "onPlaceNextEnd()", "onPlaceCancel()"}));
    QCOMPARE(placer.metaObject()->className(), "ZGIPolylinePlacer");
}

ZS_TEST_MAIN(tst_PlacerPointLists)
#include "tst_placer_pointlists.moc"
