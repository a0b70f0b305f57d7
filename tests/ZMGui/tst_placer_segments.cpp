/*
 * Checks the two-point segment placers and the three-point one, mainly through scripts that
 * PlacerScript plays for a named tool. The first press and release fix p1, the next click fixes
 * p2, and for segment3p one more click ends the placement after the third point. Handle rotation,
 * construction lines and status tips are checked in separate tests, the first two of them with a
 * placer driven by hand.
 */
#include "PlacerHost.h"
#include "PlacerScript.h"
#include "SceneDriver.h"
#include "ZTestApplication.h"

#include <ZGISegment3pPlacer.h>
#include <ZGISegmentPlacer.h>

#include <ZMeasurementSegment.h>
#include <ZMeasurementSegment3p.h>

#include <QtCore/QRegularExpression>
#include <QtTest/QTest>
#include <QtWidgets/QGraphicsScene>

// The segment placer (plain, with notches, micrometer) and the three-point
// segment placer with its perpendicular.
class tst_PlacerSegments : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void scripts_data();
    void scripts();
    void endHandlesFaceAway();
    void constructionLines();
    void statusTips();
};

void tst_PlacerSegments::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    // The status tips are collected by the application object and compared as a whole list in
    // statusTips, so none from an earlier test may remain.
    ZTestApplication::instance()->reset();
}

void tst_PlacerSegments::scripts_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("log");
    const QString done = "complete! finished";

    for (const char *tool : {"segment", "segment with notches", "micrometer"}) {
        // Until the first release both ends move together, from 0,0 to 1,1. Then only the second
        // follows: 11,-9 lies 10 right and 10 up from 1,1, and since y grows downwards the
        // handle's rotation is 315 rather than 45.
        QTest::addRow("%s", tool)
            << tool
            << "press 0,0 => 0,0 0,0 @ 0,0 r=0; move 1,1 => 1,1 1,1 r=0; release @ 1,1;"
               "move 11,-9 => 1,1 11,-9 @ 11,-9 r=315; click => 1,1 11,-9"
            << done;
        // Length is kept and the angle rounded: 10,-11 has length 14.866 and lies about 48 degrees
        // above the axis, which becomes 45, so both coordinates have the size 10.5119.
        QTest::addRow("%s: ctrl in 15-degree steps", tool)
            << tool
            << "press 0,0; release; move 10,-11 ctrl => 0,0 10.51189802081432,-10.51189802081432 r=315;"
               "move 100,10 ctrl => 0,0 100.4987562112089,0 r=0; move 100,10 shift => 0,0 100,10; click"
            << done;
        // A segment of no length is accepted, and its handle keeps rotation 0 because there is no
        // direction to follow.
        QTest::addRow("%s: a click without moving", tool)
            << tool << "press 5,5; release @ 5,5 r=0; click => 5,5 5,5" << done;
    }

    // Base 0,0 to 100,0; the third point is accepted above it, over it.
    const QString base = "press 0,0; release; move 100,0; click => 0,0 100,0 100,0 @ 100,0;";
    QTest::newRow("third point inside the band")
        << "segment3p" << base + "move 50,-30 => 0,0 100,0 50,-30 @ 50,-30; click" << done;
    // A refused position leaves both the third point and its handle at the last accepted one,
    // 50,-30, and the click completes with that.
    QTest::newRow("third point beyond p2 stays")
        << "segment3p" << base + "move 50,-30; move 150,-30 => 0,0 100,0 50,-30 @ 50,-30; click => 0,0 100,0 50,-30"
        << done;
    QTest::newRow("third point before p1 stays")
        << "segment3p" << base + "move 50,-30; move -10,-40 => 0,0 100,0 50,-30 @ 50,-30; click" << done;
    // Ctrl does not lift the restriction to one side of the base.
    QTest::newRow("third point on the other side stays")
        << "segment3p" << base + "move 50,-30; move 50,30 ctrl => 0,0 100,0 50,-30; click" << done;
    // The base line itself still belongs to the accepted area.
    QTest::newRow("third point on the base")
        << "segment3p" << base + "move 50,-30; move 50,0 => 0,0 100,0 50,0 @ 50,0; click" << done;
    // Both moves are refused, 50,30 for its side and 120,-5 for lying past p2. The third point
    // stays on p2, where it started, and the click still completes.
    QTest::newRow("third point never accepted")
        << "segment3p" << base + "move 50,30; move 120,-5; click => 0,0 100,0 100,0" << done;
    // Without a base direction the move to 10,-10 is not accepted, so all three points stay at
    // 0,0.
    QTest::newRow("base of no length")
        << "segment3p" << "press 0,0; release; click; move 10,-10 => 0,0 0,0 0,0; click" << done;
    // While the base is being placed the third point goes along with p2, so both show the snapped
    // 100.4987,0.
    QTest::newRow("three-point segment, ctrl on the base")
        << "segment3p" << "press 0,0; release; move 100,10 ctrl => 0,0 100.4987562112089,0 100.4987562112089,0; click; "
                          "move 30,-30; click"
        << done;
}

void tst_PlacerSegments::scripts()
{
    QFETCH(QString, tool);
    QFETCH(QString, script);
    QFETCH(QString, log);
    PlacerScript(tool).run(script, log);
}

void tst_PlacerSegments::endHandlesFaceAway()
{
    QGraphicsScene scene;
    PlacerHost host(&scene);
    SceneDriver driver(&scene, &host);
    auto *placer = new ZGISegmentPlacer(QSharedPointer<ZMeasurementSegment>::create());
    host.host(placer);
    driver.press(QPointF(0, 0));
    driver.release(QPointF(0, 0));
    // The direction from the first end to the second is 315 degrees. The second handle takes it as
    // it is and the first the opposite, 315 - 180 = 135.
    driver.move(QPointF(10, -10));
    const QList<QGraphicsItem *> handles = placer->childItems();
    QCOMPARE(handles.size(), 2);
    QCOMPARE(handles.at(0)->pos(), QPointF(0, 0));
    QCOMPARE(handles.at(0)->rotation(), 135.0);
    QCOMPARE(handles.at(1)->rotation(), 315.0);
}

// The measurement's flag is on only while the base is being placed: the first press sets it and
// the click that fixes p2 clears it again, before the third point is placed.
void tst_PlacerSegments::constructionLines()
{
    QGraphicsScene scene;
    PlacerHost host(&scene);
    SceneDriver driver(&scene, &host);
    auto m = QSharedPointer<ZMeasurementSegment3p>::create();
    host.host(new ZGISegment3pPlacer(m));
    QVERIFY(!m->constructionLines());
    driver.press(QPointF(0, 0));
    QVERIFY(m->constructionLines());
    driver.release(QPointF(0, 0));
    driver.move(QPointF(50, 0));
    QVERIFY(m->constructionLines());
    driver.click(QPointF(50, 0));
    QVERIFY(!m->constructionLines());
}

void tst_PlacerSegments::statusTips()
{
    // Escape before any press is enough to end each placement. The two tools show the same tip, so
    // the list must hold it twice.
    for (const char *tool : {"segment", "segment3p"})
        PlacerScript(QString::fromLatin1(tool)).run("esc", "cancelled!");
    const QString tip = "Press \"Ctrl\" to modify segment with step 15 degrees.";
    QCOMPARE(ZTestApplication::instance()->statusTips(), (QStringList{tip, tip}));
}

ZS_TEST_MAIN(tst_PlacerSegments)
#include "tst_placer_segments.moc"
