/*
 * Tests the step machinery of ZGIStepPlacer apart from the real tools, using a placer that records
 * the callbacks it receives. The press starts step one, a release ends the current step and starts
 * the next, and ending the last step completes the placement. Each step brings a handle of its
 * own, which holds the mouse grab while the step lasts. Scripted rows reach the recording placer
 * by the tool names registered during static initialization, and the other tests create it
 * themselves. Handle settings live in the shared application configuration, so cleanup restores
 * them after each test.
 */
#include "PlacerHost.h"
#include "PlacerScript.h"
#include "PlacerTools.h"
#include "SceneDriver.h"
#include "ZTestApplication.h"

#include <IGItemProxy.h>
#include <ZAbstractAppConfig.h>
#include <ZGIPlaceHandleRect.h>
#include <ZGIStepPlacer.h>
#include <ZMGuiSettings.h>

#include <ZMeasurementSegment3p.h>

#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QGraphicsRectItem>
#include <QtWidgets/QGraphicsScene>

namespace {

// Three made-up steps over the three points of a segment, each noting what
// the step placer asks of it. Step n writes the pointer into point n and
// the points after it; step 2's handle starts on p1, step 3's on p2 and is
// turned by 45 degrees where it stands.
class RecordingPlacer : public ZGIStepPlacer<ZMeasurementSegment3p>
{
public:
    // The step count can be lowered to build a placer without steps; the callbacks are written for
    // at most the three points the measurement has.
    explicit RecordingPlacer(QSharedPointer<ZMeasurementSegment3p> m, int stepCount = 3)
        : ZGIStepPlacer<ZMeasurementSegment3p>(std::move(m))
    {
        QList<ZGIPlaceStep> steps;
        for (int i = 0; i < stepCount; ++i) {
            ZGIPlaceStep step;
            // The callbacks capture this and the index by value, so they stay valid for as long as
            // the placer that owns the steps.
            step.onStart = [this, i](const QPointF &s) {
                calls << QStringLiteral("start%1 %2,%3").arg(i + 1).arg(s.x()).arg(s.y());
                // Only the first step writes on its start. Later steps leave the points alone
                // until the pointer moves, so a click without a move keeps the values from the
                // step before.
                if (i == 0)
                    write(0, s);
            };
            step.mapPoint = [this, i](const QPointF &p, Qt::KeyboardModifiers mods) {
                calls << QStringLiteral("map%1 %2,%3%4")
                             .arg(i + 1)
                             .arg(p.x())
                             .arg(p.y())
                             .arg(mods.testFlag(Qt::ShiftModifier) ? " shift" : "");
                // The recorder returns the pointer position unchanged, and the handle is then
                // expected at that returned position.
                write(i, p);
                return p;
            };
            // Step one, with index 0, sets no start position; its handle appears where the press
            // was.
            if (i == 1)
                step.handleStartPos = [this] { return measurement()->p1(); };
            if (i == 2) {
                step.handleStartPos = [this] { return measurement()->p2(); };
                step.placeHandle = [](ZGIPlaceHandleRect *h, const QPointF &p) {
                    // The default placement moves the handle to the point, and the rotation is put
                    // on top of it.
                    h->placeDefault(p);
                    h->setRotation(45);
                };
            }
            steps << step;
        }
        // The steps are handed over complete, before the placer is hosted and can receive a press.
        setSteps(steps);
    }

    using ZGIStepPlacer<ZMeasurementSegment3p>::stepHandle;
    // One entry per callback, in calling order, for example "map2 3,4 shift" for a move to 3,4 in
    // the second step with Shift held.
    QStringList calls;

private:
    // Writes one position into the point with index from and into those after it: from 0 sets all
    // three, from 1 sets p2 and p3, and from 2 sets p3 alone. Points that are not placed yet thus
    // lie on the one being placed.
    void write(int from, const QPointF &p)
    {
        if (from <= 0)
            measurement()->setP1(p);
        if (from <= 1)
            measurement()->setP2(p);
        measurement()->setP3(p);
    }
};

// The lambda runs during static initialization, before the test main, so both tool names are known
// when the first script asks for them. The variable exists only to trigger it.
const int registered = [] {
    PlacerTools::add({QStringLiteral("recording"), [] { return QSharedPointer<ZMeasurement>(new ZMeasurementSegment3p); },
                      [](const QSharedPointer<ZMeasurement> &m) {
                          // The cast is unchecked; it holds because the factory in the same entry
                          // creates a ZMeasurementSegment3p.
                          return new RecordingPlacer(qSharedPointerCast<ZMeasurementSegment3p>(m));
                      },
                      {"p1", "p2", "p3"}});
    PlacerTools::add({QStringLiteral("no steps"), [] { return QSharedPointer<ZMeasurement>(new ZMeasurementSegment3p); },
                      [](const QSharedPointer<ZMeasurement> &m) {
                          return new RecordingPlacer(qSharedPointerCast<ZMeasurementSegment3p>(m), 0);
                      },
                      {"p1", "p2", "p3"}});
    return 0;
}();

ZAbstractAppConfig *config()
{
    return ZTestApplication::instance()->config();
}

} // namespace

class tst_PlacerSteps : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void scripts_data();
    void scripts();
    void stepCalls();
    void earlierHandlesAreInert();
    void placerUnderImageItem();
    void handlesFollowSettings();
    void deadHandlesStopListening();
};

void tst_PlacerSteps::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

// Runs after failed tests too. Without it a changed handle size would reach later tests, and
// handlesFollowSettings could not expect the default width of 11.
void tst_PlacerSteps::cleanup()
{
    config()->removeValue(ZMGuiSettings::handleSizeKey);
    config()->removeValue(ZMGuiSettings::handleOpacityKey);
    config()->removeValue(ZMGuiSettings::handleColorKey);
}

void tst_PlacerSteps::scripts_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("log");

    // Each release hands the grab to the next handle, which starts on its own start position. The
    // third one stands on p2 with rotation 0 right after the click and gets its 45 degrees with
    // the first move, when placeHandle is applied.
    QTest::newRow("three steps")
        << "recording"
        << "press 10,10 => 10,10 10,10 10,10 @ 10,10;"
           "move 20,10 => 20,10 20,10 20,10 @ 20,10;"
           "release @ 20,10;"
           "move 30,30 => 20,10 30,30 30,30 @ 30,30;"
           "click => 20,10 30,30 30,30 @ 30,30 r=0;"
           "move 40,0 => 20,10 30,30 40,0 @ 40,0 r=45;"
           "click! @ none"
        << "complete! finished";
    // Steps may end without a single move: the handles start on 5,5 and the points keep the value
    // the first step wrote.
    QTest::newRow("click without moving")
        << "recording"
        << "press 5,5 => 5,5 5,5 5,5; release @ 5,5; click @ 5,5; click"
        << "complete! finished";
    // With an empty step list there is nothing to wait for, so completion comes within the first
    // press and no handle takes the grab.
    QTest::newRow("no steps complete in the press")
        << "no steps"
        << "press! 5,5 @ none"
        << "complete! finished";
    // The log must hold one completion although left presses still arrive, on handle positions and
    // elsewhere, after the last step ended.
    QTest::newRow("a press after completion does not complete again")
        << "recording"
        << "press 10,10; release; move 30,30; click; move 40,0; click! 40,0;"
           "press! 30,30; release! 30,30; press! 10,10; release! 10,10"
        << "complete! finished";
    // The later move to 50,50 changes nothing, which shows that the handle no longer follows the
    // pointer once cancelled.
    QTest::newRow("right button in step 2 cancels")
        << "recording"
        << "press 10,10; release; move 30,30; rpress 30,30 => 10,10 30,30 30,30; rrelease; move 50,50 => 10,10 30,30 30,30"
        << "cancelled!";
    QTest::newRow("right button with the left held does not cancel")
        << "recording"
        << "press 10,10; rpress; rrelease; move 12,12 => 12,12 12,12 12,12; release; click; click"
        << "complete! finished";
    QTest::newRow("escape in step 1 with the button down")
        << "recording"
        << "press 10,10; esc"
        << "cancelled!";
    // The points are still at their initial 0,0 after the press, so a cancelled placer does not
    // begin its first step.
    QTest::newRow("escape before the first press")
        << "recording"
        << "esc 0,0; press 10,10 => 0,0 0,0 0,0"
        << "cancelled!";
    QTest::newRow("right click before the first press")
        << "recording"
        << "rclick 0,0; press 10,10 => 0,0 0,0 0,0"
        << "cancelled!";
    // Only the left button begins a placement, and a middle click before it does no harm to the
    // later steps.
    QTest::newRow("middle button starts nothing")
        << "recording"
        << "mpress 10,10; mrelease; press 20,20 => 20,20 20,20 20,20; release; click; click"
        << "complete! finished";
    QTest::newRow("all clicks on one point")
        << "recording"
        << "press 7,7; release; move 7,7; click; move 7,7; click => 7,7 7,7 7,7"
        << "complete! finished";
}

void tst_PlacerSteps::scripts()
{
    QFETCH(QString, tool);
    QFETCH(QString, script);
    QFETCH(QString, log);
    PlacerScript(tool).run(script, log);
}

void tst_PlacerSteps::stepCalls()
{
    QGraphicsScene scene;
    PlacerHost host(&scene);
    SceneDriver driver(&scene, &host);
    auto m = QSharedPointer<ZMeasurementSegment3p>::create();
    auto *placer = new RecordingPlacer(m);
    host.host(placer);

    // Handles are created as their steps start, so none exists before the press.
    QVERIFY(!placer->stepHandle(0));
    driver.press(QPointF(1, 2));
    driver.release(QPointF(1, 2));
    driver.move(QPointF(3, 4), Qt::ShiftModifier);
    QCOMPARE(placer->stepHandle(1)->pos(), QPointF(3, 4));
    // An index below zero and a step that has not started both give null instead of an
    // out-of-range access.
    QVERIFY(!placer->stepHandle(-1));
    QVERIFY(!placer->stepHandle(2));
    driver.click(QPointF(3, 4));
    driver.move(QPointF(5, 6));
    // The start position passed to steps two and three is still the first press, 1,2, even though
    // p2 is at 3,4 by then. Neither a release nor a click without movement calls mapPoint.
    QCOMPARE(placer->calls, (QStringList{"start1 1,2", "start2 1,2", "map2 3,4 shift", "start3 1,2", "map3 5,6"}));
    // Each handle started where its step said, then followed its step.
    QCOMPARE(placer->stepHandle(0)->pos(), QPointF(1, 2));
    QCOMPARE(placer->stepHandle(2)->pos(), QPointF(5, 6));
    QCOMPARE(placer->stepHandle(2)->rotation(), 45.0);
    for (int i = 0; i < 3; ++i) {
        QVERIFY(placer->stepHandle(i)->isVisible());
        QCOMPARE(placer->stepHandle(i)->parentItem(), placer);
    }
    // The last click ends the placement and the host lets go of the placer, so everything read
    // through the placer pointer is checked before this.
    driver.click(QPointF(5, 6));
    QCOMPARE(host.log(), (QStringList{"complete!", "finished"}));
    QVERIFY(!host.placer());
}

void tst_PlacerSteps::earlierHandlesAreInert()
{
    QGraphicsScene scene;
    PlacerHost host(&scene);
    SceneDriver driver(&scene, &host);
    auto m = QSharedPointer<ZMeasurementSegment3p>::create();
    auto *placer = new RecordingPlacer(m);
    host.host(placer);
    driver.press(QPointF(1, 1));
    driver.release(QPointF(1, 1));
    driver.move(QPointF(2, 2));

    IGItemProxy *first = placer->stepHandle(0)->proxy();
    // The first handle's signals are emitted by hand, as if it had been dragged and released
    // during step two. Neither may write a point, and the release must not push the placer on to
    // step three.
    Q_EMIT first->posChanged(QPointF(50, 50), Qt::NoModifier);
    Q_EMIT first->itemReleasedLeft();
    QCOMPARE(m->p1(), QPointF(1, 1));
    QCOMPARE(m->p2(), QPointF(2, 2));
    QVERIFY(!placer->stepHandle(2));
    QCOMPARE(scene.mouseGrabberItem(), placer->stepHandle(1));
}

void tst_PlacerSteps::placerUnderImageItem()
{
    // Under an image item the placer works in the image's coordinates.
    QGraphicsScene scene;
    auto *image = new QGraphicsRectItem(0, 0, 100, 100);
    scene.addItem(image);
    image->setPos(100, 50);
    // A scene position maps to the image as (scene - position) / 2, so 110,60 becomes (10 / 2, 10
    // / 2) = 5,5 and 120,70 becomes 10,10.
    image->setTransform(QTransform::fromScale(2, 2));
    PlacerHost host(&scene);
    SceneDriver driver(&scene, &host);
    auto m = QSharedPointer<ZMeasurementSegment3p>::create();
    host.host(new RecordingPlacer(m), image);
    driver.press(QPointF(110, 60));
    QCOMPARE(m->p1(), QPointF(5, 5));
    driver.move(QPointF(120, 70));
    QCOMPARE(m->p1(), QPointF(10, 10));
}

void tst_PlacerSteps::handlesFollowSettings()
{
    QGraphicsScene scene;
    PlacerHost host(&scene);
    SceneDriver driver(&scene, &host);
    auto *placer = new RecordingPlacer(QSharedPointer<ZMeasurementSegment3p>::create());
    host.host(placer);
    driver.press(QPointF(0, 0));
    driver.release(QPointF(0, 0));
    // The click ends step two and starts step three, so all three handles exist when the settings
    // change.
    driver.click(QPointF(10, 0));
    QCOMPARE(placer->stepHandle(0)->rect().width(), 11.0);

    // The width is twice the size plus one: 2 * 8 + 1 = 17. Handles of finished steps must follow
    // the setting as well as the current one.
    config()->setValue(ZMGuiSettings::handleSizeKey, 8.0);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(placer->stepHandle(i)->rect().width(), 17.0);
    config()->setValue(ZMGuiSettings::handleColorKey, QColor(Qt::red));
    // rgb() leaves out the alpha channel, so the handle's opacity has no influence on the
    // comparison.
    QCOMPARE(placer->stepHandle(2)->brush().color().rgb(), QColor(Qt::red).rgb());
}

void tst_PlacerSteps::deadHandlesStopListening()
{
    {
        // The inner scope destroys the script before the settings change below.
        PlacerScript script(QStringLiteral("recording"));
        script.run("press 0,0; release; click 10,10; click 20,0", "complete! finished");
    }
    // The handles are gone with their placer; changing every handle setting
    // must reach none of them.
    config()->setValue(ZMGuiSettings::handleOpacityKey, 40);
    config()->setValue(ZMGuiSettings::handleSizeKey, 9.0);
    config()->setValue(ZMGuiSettings::handleColorKey, QColor(Qt::green));
    // Carries out deletions that are still pending while the test is running. There is no
    // comparison here: a warning or a crash is what would fail the test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

ZS_TEST_MAIN(tst_PlacerSteps)
#include "tst_placer_steps.moc"
