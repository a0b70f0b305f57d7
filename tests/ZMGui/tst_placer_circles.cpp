/*
 * Plays scripted mouse and key input against the placers for circles, rings and the three-point
 * ellipse, and compares points, handle position and reported signals. Each data row names a tool,
 * a script and the expected log, and a new PlacerScript runs it. In a script, the points expected
 * after a step follow "=>" and the handle's place follows "@", with "none" when no handle is left.
 * Two further tests cover a model that corrects the point it is given, and the absence of status
 * tips.
 */
#include "PlacerHost.h"
#include "PlacerScript.h"
#include "SceneDriver.h"
#include "ZTestApplication.h"

#include <ZGIRing2pPlacer.h>

#include <ZMeasurementCircleInside2p.h>

#include <QtCore/QRegularExpression>
#include <QtTest/QTest>
#include <QtWidgets/QGraphicsScene>

// Circles by two and three points, two circles, rings and the three-point
// ellipse: their steps, as scripts.
class tst_PlacerCircles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void scripts_data();
    void scripts();
    void ringHandleFollowsTheModel();
    void noStatusTips();
};

// The application object lives through all tests, so it is reset to keep one test's status tips
// out of the next one's comparison.
void tst_PlacerCircles::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    ZTestApplication::instance()->reset();
}

void tst_PlacerCircles::scripts_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("log");
    // The usual ending: completion is reported inside the last click, marked by "!", and the
    // finish follows from the event queue.
    const QString done = "complete! finished";

    // While the button of the first press is down, a move carries both points, here to 12,10.
    // After the release only the second point follows, to 30,10, and the next click ends the
    // placement.
    QTest::newRow("circle by two points")
        << "circle2p"
        << "press 10,10 => 10,10 10,10 @ 10,10; move 12,10 => 12,10 12,10; release @ 12,10;"
           "move 30,10 => 12,10 30,10 @ 30,10; click => 12,10 30,10 @ none"
        << done;
    // Points that coincide are accepted: a placement without any movement completes as usual, here
    // and in the "on one spot" rows further down.
    QTest::newRow("circle by two points, click without moving")
        << "circle2p" << "press 10,10; release @ 10,10; click => 10,10 10,10" << done;
    QTest::newRow("circle by two points, second click on the first")
        << "circle2p" << "press 10,10; release; move 20,20; move 10,10 => 10,10 10,10; click" << done;
    QTest::newRow("circle by two points ignores modifiers")
        << "circle2p" << "press 0,0; release; move 30,17 ctrl shift => 0,0 30,17 @ 30,17; click" << done;

    // Points not yet placed travel with the current one: the move to 10,0 sets P2 and P3, and
    // after the click P3 goes on alone.
    QTest::newRow("circle by three points")
        << "circle3p"
        << "press 0,0 => 0,0 0,0 0,0; release; move 10,0 => 0,0 10,0 10,0 @ 10,0;"
           "click => 0,0 10,0 10,0 @ 10,0; move 5,5 => 0,0 10,0 5,5 @ 5,5; click"
        << done;
    // No circle passes through three points on a line. The placement still takes them as they are
    // and completes.
    QTest::newRow("circle by three collinear points")
        << "circle3p" << "press 0,0; release; move 10,0; click; move 20,0 ctrl => 0,0 10,0 20,0; click" << done;
    QTest::newRow("circle by three points on one spot")
        << "circle3p" << "press 4,4; release; click; click => 4,4 4,4 4,4" << done;

    QTest::newRow("two circles by two points")
        << "circle2p2"
        << "press 0,0 => 0,0 0,0 0,0 0,0; release; move 10,0 => 0,0 10,0 10,0 10,0 @ 10,0;"
           "click @ 10,0; move 20,5 => 0,0 10,0 20,5 20,5; click @ 20,5;"
           "move 30,0 shift => 0,0 10,0 20,5 30,0; click"
        << done;
    QTest::newRow("two circles by two points on one spot")
        << "circle2p2" << "press 3,3; release => 3,3 3,3 3,3 3,3; click; click; click" << done;

    // The second circle's points stay at 0,0 through press and release. From the first move on
    // they follow the handle, and from then each click fixes one more point while the rest keep
    // moving.
    QTest::newRow("two circles by three points")
        << "circle3p2"
        << "press 10,10 => 10,10 10,10 10,10 0,0 0,0 0,0; release => 10,10 10,10 10,10 0,0 0,0 0,0;"
           "move 20,10 => 10,10 20,10 20,10 20,10 20,10 20,10; click;"
           "move 30,0 => 10,10 20,10 30,0 30,0 30,0 30,0; click => 10,10 20,10 30,0 30,0 30,0 30,0 @ 30,0;"
           "move 40,0 => 10,10 20,10 30,0 40,0 40,0 40,0; click @ 40,0;"
           "move 50,0 => 10,10 20,10 30,0 40,0 50,0 50,0; click;"
           "move 45,5 ctrl => 10,10 20,10 30,0 40,0 50,0 45,5; click"
        << done;

    QTest::newRow("ring by three points")
        << "ring2p"
        << "press 0,0 => 0,0 0,0 0,0; release; move 10,0 => 0,0 10,0 10,0 @ 10,0; click;"
           "move 5,0 => 0,0 10,0 5,0 @ 5,0; click"
        << done;
    // The last point may pass through any radius and end on P2, which leaves a ring of no width.
    QTest::newRow("ring with equal radii")
        << "ring2p" << "press 0,0; release; move 10,0; click; move 5,5 => 0,0 10,0 5,5; move 10,0; click" << done;
    QTest::newRow("ring on one spot") << "ring2p" << "press 0,0; release; click; click => 0,0 0,0 0,0" << done;
    // P4 lags here: it stays where the previous step ended and catches up when the step is closed.
    // It is 0,0 until the release sets 5,5, stays there while P2 moves, and jumps to 15,5 with the
    // click.
    QTest::newRow("ring by four points")
        << "ring3p"
        << "press 0,0 => 0,0 0,0 0,0 0,0; move 5,5 => 5,5 5,5 5,5 0,0; release => 5,5 5,5 5,5 5,5 @ 5,5;"
           "move 15,5 => 5,5 15,5 15,5 5,5; click => 5,5 15,5 15,5 15,5;"
           "move 10,10 => 5,5 15,5 10,10 15,5; click => 5,5 15,5 10,10 10,10 @ 10,10;"
           "move 30,30 => 5,5 15,5 10,10 30,30 @ 30,30; click"
        << done;
    QTest::newRow("ring by four points on one line")
        << "ring3p" << "press 0,0; release; move 10,0; click; move 20,0; click; move 30,0; click" << done;

    // The third point is held on the line through P1 at right angles to P1-P2. With the axis along
    // y = 0, the pointer at 3,5 or 8,5 gives 0,5 both times, and the handle stands at the held
    // point, not under the pointer.
    QTest::newRow("ellipse by three points")
        << "ellipse3p"
        << "press 0,0; release; move 10,0 => 0,0 10,0 10,0; click => 0,0 10,0 0,0 @ 0,0;"
           "move 3,5 => 0,0 10,0 0,5 @ 0,5; move 8,5 => 0,0 10,0 0,5; move 8,-4 shift => 0,0 10,0 0,-4; click"
        << done;
    // The same rule on a diagonal axis: the pointer at 0,10, projected on the direction -1,1 from
    // 0,0, gives -5,5.
    QTest::newRow("ellipse by three points, turned")
        << "ellipse3p"
        << "press 0,0; release; move 10,10; click; move 0,10 => 0,0 10,10 -5,5 @ -5,5; click"
        << done;
    // Without a length P1-P2 has no direction, and the axis counts as horizontal: the pointer at
    // 7,3 gives 0,3.
    QTest::newRow("ellipse with P1 on P2")
        << "ellipse3p" << "press 0,0; release; click => 0,0 0,0 0,0; move 7,3 => 0,0 0,0 0,3; click" << done;
    // A cancel leaves the points as they were last set; nothing is put back.
    QTest::newRow("ellipse cancelled by the right button")
        << "ellipse3p" << "press 0,0; release; move 10,0; rclick => 0,0 10,0 10,0" << "cancelled!";
}

void tst_PlacerCircles::scripts()
{
    QFETCH(QString, tool);
    QFETCH(QString, script);
    QFETCH(QString, log);
    PlacerScript(tool).run(script, log);
}

void tst_PlacerCircles::ringHandleFollowsTheModel()
{
    // A model that keeps P2 left of x = 50: the handle shows the point as
    // kept, not the pointer.
    QGraphicsScene scene;
    PlacerHost host(&scene);
    SceneDriver driver(&scene, &host);
    auto m = QSharedPointer<ZMeasurementCircleInside2p>::create();
    // The slot changes P2 while its change is being reported. It calls setP2() at most once more,
    // since 50 is not greater than 50. The lambda holds a plain pointer, because a shared one
    // stored in the object's own connection would keep the object alive for good.
    connect(m.data(), &ZMeasurementCircleInside2p::p2Changed, m.data(), [m = m.data()](QPointF p) {
        if (p.x() > 50)
            m->setP2(QPointF(50, p.y()));
    });
    host.host(new ZGIRing2pPlacer(m));
    driver.press(QPointF(0, 0));
    driver.release(QPointF(0, 0));
    // With the first point fixed, the handle now drives P2. The pointer asks for 80,10 and the
    // model turns that into 50,10.
    driver.move(QPointF(80, 10));
    QCOMPARE(m->p2(), QPointF(50, 10));
    QCOMPARE(scene.mouseGrabberItem()->pos(), QPointF(50, 10));
}

// Escape comes before any press, so this also shows that each tool can be cancelled before it has
// started. The tips are compared once after the loop, where one from any of the tools would show.
void tst_PlacerCircles::noStatusTips()
{
    for (const char *tool : {"circle2p", "circle3p", "circle2p2", "circle3p2", "ring2p", "ring3p", "ellipse3p"})
        PlacerScript(QString::fromLatin1(tool)).run("esc", "cancelled!");
    QCOMPARE(ZTestApplication::instance()->statusTips(), QStringList());
}

ZS_TEST_MAIN(tst_PlacerCircles)
#include "tst_placer_circles.moc"
