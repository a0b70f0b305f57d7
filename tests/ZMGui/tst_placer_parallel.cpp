#include "PlacerHost.h"
#include "PlacerScript.h"
#include "SceneDriver.h"
#include "ZTestApplication.h"

#include <ZGIParallelPlacer.h>

#include <ZMeasurementParallel.h>

#include <QtCore/QRegularExpression>
#include <QtTest/QTest>
#include <QtWidgets/QGraphicsScene>

// The parallel placer: the first line snapped under Ctrl, the second line's
// end held on the parallel, the jumper and the construction graphics.
class tst_PlacerParallel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void scripts_data();
    void scripts();
    void jumperAndConstructionGraphics();
    void cancelledThenDestroyed();
    void completionHidesTheConstructionGraphicsAtOnce();
    void statusTipOnce();
};

// The reset keeps status tips of earlier placements out of statusTipOnce(), which compares the
// whole list.
void tst_PlacerParallel::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    ZTestApplication::instance()->reset();
}

void tst_PlacerParallel::scripts_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("log");
    const QString done = "complete! finished";

    // P3 and P4 move together until the third click. The last pointer position, 150,50, lies
    // 100,10 away from P3, exactly along the first line, so P4 lands under the pointer.
    QTest::newRow("four clicks")
        << "press 0,0 => 0,0 0,0 0,0 0,0; release; move 100,10 => 0,0 100,10 100,10 100,10 @ 100,10;"
           "click => 0,0 100,10 100,10 100,10; move 50,40 => 0,0 100,10 50,40 50,40 @ 50,40;"
           "click => 0,0 100,10 50,40 50,40 @ 50,40; move 150,50 => 0,0 100,10 50,40 150,50; click"
        << done;
    // Ctrl turns the line to the nearest step of 15 degrees and keeps its length. From 0,0 to
    // 100,10 is about 5.7 degrees, which goes to 0, and the length, the root of 10100, becomes the
    // x value. Shift changes nothing.
    QTest::newRow("ctrl snaps the first line")
        << "press 0,0; release; move 100,10 ctrl => 0,0 100.4987562112089,0 100.4987562112089,0 100.4987562112089,0;"
           "move 100,10 ctrl shift => 0,0 100.4987562112089,0 100.4987562112089,0 100.4987562112089,0;"
           "move 100,10 shift => 0,0 100,10 100,10 100,10; click; move 50,40; click; move 60,40; click"
        << done;
    // Here Ctrl is held while P1, P3 and P4 are set. The last move shows the parallel alone: the
    // first line is horizontal and P3 is at 52,47, so the pointer at 80,60 gives 80,47.
    QTest::newRow("ctrl does nothing in the other steps")
        << "press 0,0; move 5,5 ctrl => 5,5 5,5 5,5 5,5; release; move 105,5; click;"
           "move 52,47 ctrl => 5,5 105,5 52,47 52,47; click; move 80,60 ctrl => 5,5 105,5 52,47 80,47; click"
        << done;
    // The first line runs along y = 0 and P3 lies at y = 40. A pointer at y = -90 is on the other
    // side, and P4 keeps its last place, 80,40.
    QTest::newRow("a move across the first line leaves P4")
        << "press 0,0; release; move 100,0; click; move 50,40; click; move 80,60 => 0,0 100,0 50,40 80,40;"
           "move 80,-90 => 0,0 100,0 50,40 80,40 @ 80,40; click"
        << done;
    // Without a direction the first line counts as horizontal: from P3 at 30,30 the pointer at
    // 50,70 gives 50,30.
    QTest::newRow("first line of no length")
        << "press 0,0; release; click; move 30,30 => 0,0 0,0 30,30 30,30; click; move 50,70 => 0,0 0,0 30,30 50,30; click"
        << done;
    QTest::newRow("escape in step 3")
        << "press 0,0; release; move 100,0; click; move 50,40; esc => 0,0 100,0 50,40 50,40" << "cancelled!";
}

void tst_PlacerParallel::scripts()
{
    QFETCH(QString, script);
    QFETCH(QString, log);
    PlacerScript(QStringLiteral("parallel")).run(script, log);
}

// Follows one placement to its end. The construction graphics show from the first press until the
// finish.
void tst_PlacerParallel::jumperAndConstructionGraphics()
{
    QGraphicsScene scene;
    PlacerHost host(&scene);
    SceneDriver driver(&scene, &host);
    auto m = QSharedPointer<ZMeasurementParallel>::create();
    host.host(new ZGIParallelPlacer(m));
    QVERIFY(!m->showConstructionGraphics());
    driver.press(QPointF(0, 0));
    QVERIFY(m->showConstructionGraphics());
    driver.release(QPointF(0, 0));
    driver.move(QPointF(100, 0));
    driver.click(QPointF(100, 0));
    driver.move(QPointF(25, 40));
    // The offset is the foot of the pointer on the first line as a share of its length: 25 of 100.
    QCOMPARE(m->jumperOffset(), 0.25);
    // A foot before the start of the line counts by its distance.
    driver.move(QPointF(-30, 40));
    QCOMPARE(m->jumperOffset(), 0.3);
    driver.click(QPointF(-30, 40));
    driver.move(QPointF(10, 10));
    driver.click(QPointF(10, 10));
    QCOMPARE(host.log(), (QStringList{"complete!", "finished"}));
    // The tracked offset does not stay: a finished placement leaves the jumper in the middle.
    QCOMPARE(m->jumperOffset(), 0.5);
    QVERIFY(!m->showConstructionGraphics());
}

// The measurement is created outside the block and outlives scene, host and placer, so its state
// can be read after they are gone.
void tst_PlacerParallel::cancelledThenDestroyed()
{
    auto m = QSharedPointer<ZMeasurementParallel>::create();
    {
        QGraphicsScene scene;
        PlacerHost host(&scene);
        SceneDriver driver(&scene, &host);
        host.host(new ZGIParallelPlacer(m));
        driver.setAutoSettle(false);
        driver.press(QPointF(0, 0));
        driver.release(QPointF(0, 0));
        driver.move(QPointF(100, 0));
        driver.click(QPointF(100, 0));
        driver.move(QPointF(30, 40));
        // Taken just before the cancel, to show that cancelling does not move the jumper to the
        // middle as finishing does.
        const double tracked = m->jumperOffset();
        driver.keyRelease(Qt::Key_Escape);
        QCOMPARE(host.log(), QStringList{"cancelled!"});
        // The cancel alone leaves the graphics on, as the placer still exists until the queued
        // work runs.
        QVERIFY(m->showConstructionGraphics());
        QCOMPARE(m->jumperOffset(), tracked);
        SceneDriver::settle();
        QVERIFY(!host.placer());
    }
    // By now the placer is destroyed, and the graphics must not stay on in a measurement that
    // lives on.
    QVERIFY(!m->showConstructionGraphics());
}

void tst_PlacerParallel::completionHidesTheConstructionGraphicsAtOnce()
{
    QGraphicsScene scene;
    PlacerHost host(&scene);
    SceneDriver driver(&scene, &host);
    auto m = QSharedPointer<ZMeasurementParallel>::create();
    host.host(new ZGIParallelPlacer(m));
    driver.press(QPointF(0, 0));
    driver.release(QPointF(0, 0));
    driver.move(QPointF(100, 0));
    driver.click(QPointF(100, 0));
    driver.move(QPointF(25, 40));
    driver.click(QPointF(25, 40));
    driver.move(QPointF(10, 40));
    QVERIFY(m->showConstructionGraphics());
    QCOMPARE(m->jumperOffset(), 0.25);
    // Completed, but the placer not yet deleted.
    driver.setAutoSettle(false);
    driver.click(QPointF(10, 40));
    QVERIFY(host.log().contains(QStringLiteral("complete!")));
    QVERIFY(host.placer());
    QVERIFY(!m->showConstructionGraphics());
    QCOMPARE(m->jumperOffset(), 0.5);
    SceneDriver::settle();
    QVERIFY(!host.placer());
}

// The hint about Ctrl belongs to the first line. Going through all four clicks shows that no later
// step repeats it or adds another.
void tst_PlacerParallel::statusTipOnce()
{
    PlacerScript(QStringLiteral("parallel"))
        .run("press 0,0; release; move 9,0; click; move 5,5; click; move 8,8; click", "complete! finished");
    QCOMPARE(ZTestApplication::instance()->statusTips(),
             QStringList{"Press \"Ctrl\" to modify segment with step 15 degrees."});
}

ZS_TEST_MAIN(tst_PlacerParallel)
#include "tst_placer_parallel.moc"
