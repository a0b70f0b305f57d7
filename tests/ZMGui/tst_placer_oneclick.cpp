/*
 * Covers the two placers that need a single press. The point placer shows its point at the press,
 * follows the drag and finishes inside the release event; the text placer completes in the press,
 * with the finish queued behind it. Point placements are played as scripts or driven by hand, with
 * and without a host, down to deletion in the middle of the release. The text test runs with and
 * without a translator and compares the resulting rectangle with a layout of its own.
 */
#include "PlacerHost.h"
#include "PlacerScript.h"
#include "SceneDriver.h"
#include "ZTestApplication.h"

#include <ZGIPointPlacer.h>
#include <ZGITextPlacer.h>

#include <ZMeasurementPoint.h>
#include <ZMeasurementText.h>

#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QTranslator>
#include <QtGui/QTextDocument>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QGraphicsScene>

namespace {

// Answers the text placer's one message with a longer text.
class LongerText : public QTranslator
{
public:
    // Context and source text must both match, so a change of either in the placer makes the
    // translated row fail.
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (qstrcmp(context, "ZGITextPlacer") == 0 && qstrcmp(source, "Place text here") == 0)
            return QStringLiteral("Place a much longer text right here");
        // A null string means no translation, and Qt goes on to the next translator or the source
        // text.
        return QString();
    }
    // The base class reports a translator without loaded data as empty, and installTranslator()
    // returns false for such a one.
    bool isEmpty() const override { return false; }
};

// Works out the size a text should take, independently of the placer. Design metrics and the
// margin of 3 have to agree with the layout behind the measurement's rectangle, or the comparison
// in text() fails. No text width is set, so lines are not wrapped.
QSizeF laidOut(const QString &text, const QFont &font)
{
    QTextDocument document;
    document.setDefaultFont(font);
    document.setPlainText(text);
    document.setUseDesignMetrics(true);
    document.setDocumentMargin(3.0);
    return document.size();
}

} // namespace

// The point placer (one press, finished in its release) and the text placer
// (one press, completed at once).
class tst_PlacerOneClick : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void pointScripts_data();
    void pointScripts();
    void pointHiddenUntilPressed();
    void pointHandleTakesNoPressBeforeStart();
    void pointDeletedInsideFinish();
    void text_data();
    void text();
};

void tst_PlacerOneClick::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void tst_PlacerOneClick::pointScripts_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("log");
    // The "!" after release and in the log says that the finish comes inside the event, with no
    // completion reported before it.
    QTest::newRow("press, drag, release")
        << "press 10,10 => 10,10 @ 10,10; move 20,5 => 20,5 @ 20,5; release! @ none" << "finished!";
    QTest::newRow("press and release") << "press 7,8; release => 7,8" << "finished!";
    // After the cancel the left release is still played; it neither moves the point nor adds a
    // finish to the log.
    QTest::newRow("escape before the release") << "press 7,8; esc; release => 7,8" << "cancelled!";
    // With the left button down, the right one neither cancels nor finishes; the placement goes on
    // to the left release.
    QTest::newRow("right button before the release") << "press 7,8; rpress; rrelease; release => 7,8" << "finished!";
    // A right click cancels even before the start. The press after it no longer places anything,
    // so the point keeps its 0,0.
    QTest::newRow("right button alone before the press") << "rclick 1,1; press 7,8 => 0,0" << "cancelled!";
}

void tst_PlacerOneClick::pointScripts()
{
    QFETCH(QString, script);
    QFETCH(QString, log);
    PlacerScript runner(QStringLiteral("point"));
    // Tells the runner to expect the finish within the release, unlike the tools that queue it.
    runner.setFinishesInEvent(true);
    runner.run(script, log);
}

// The measurement is hidden once its placer is hosted, so no point appears at the origin before
// the user has chosen a place.
void tst_PlacerOneClick::pointHiddenUntilPressed()
{
    QGraphicsScene scene;
    PlacerHost host(&scene);
    SceneDriver driver(&scene, &host);
    auto m = QSharedPointer<ZMeasurementPoint>::create();
    host.host(new ZGIPointPlacer(m));
    QVERIFY(!m->isVisible());
    driver.press(QPointF(4, 4));
    QVERIFY(m->isVisible());
    QCOMPARE(m->point(), QPointF(4, 4));
}

void tst_PlacerOneClick::pointHandleTakesNoPressBeforeStart()
{
    // A press on the handle, which stands at the placer's origin before the
    // start, reaches the placer and starts the placement properly.
    QGraphicsScene scene;
    SceneDriver driver(&scene);
    auto m = QSharedPointer<ZMeasurementPoint>::create();
    auto *placer = new ZGIPointPlacer(m);
    scene.addItem(placer);
    placer->setPos(30, 30);
    QSignalSpy finished(placer, &ZGIPlacerBase::placeFinished);
    driver.press(QPointF(31, 31));
    QVERIFY(m->isVisible());
    // The placer stands at 30,30, so the press at 31,31 is 1,1 in its coordinates.
    QCOMPARE(m->point(), QPointF(1, 1));
    driver.release(QPointF(31, 31));
    QCOMPARE(finished.size(), 1);
    QVERIFY(m->isVisible());
    delete placer;
}

void tst_PlacerOneClick::pointDeletedInsideFinish()
{
    // A host that deletes the placer in its slot, inside the release event.
    QGraphicsScene scene;
    SceneDriver driver(&scene);
    auto m = QSharedPointer<ZMeasurementPoint>::create();
    QPointer<ZGIPointPlacer> placer = new ZGIPointPlacer(m);
    scene.addItem(placer);
    // The slot runs directly from the release, so the placer is destroyed while its own event is
    // still being delivered.
    connect(placer, &ZGIPlacerBase::placeFinished, this,
            [&placer] { delete static_cast<QGraphicsItem *>(placer.data()); });
    driver.press(QPointF(0, 0));
    driver.move(QPointF(3, 3));
    driver.release(QPointF(3, 3));
    // Checked without running the event loop: the deletion has happened by the time release()
    // returns.
    QVERIFY(!placer);
    QCOMPARE(m->point(), QPointF(3, 3));
    // A further move must not reach the deleted handle, and the scene must have no grabber left
    // over.
    driver.move(QPointF(9, 9));
    QCOMPARE(scene.mouseGrabberItem(), nullptr);
}

void tst_PlacerOneClick::text_data()
{
    QTest::addColumn<bool>("translated");
    QTest::newRow("as written") << false;
    QTest::newRow("translated") << true;
}

void tst_PlacerOneClick::text()
{
    QFETCH(bool, translated);
    LongerText translator;
    // Installed before the placer is created, so the translation is in place whenever the placer
    // looks its text up.
    if (translated)
        QVERIFY(QCoreApplication::installTranslator(&translator));

    QGraphicsScene scene;
    PlacerHost host(&scene);
    SceneDriver driver(&scene, &host);
    auto m = QSharedPointer<ZMeasurementText>::create();
    QFont font = m->font();
    // Set before placing, since the rectangle is laid out with the measurement's font.
    font.setPointSize(14);
    m->setFont(font);
    host.host(new ZGITextPlacer(m));
    // Keeps the queued finish back, so that the log can be read with the completion alone in it.
    driver.setAutoSettle(false);
    driver.press(QPointF(12, 34));
    QCOMPARE(host.log(), QStringList{"complete!"});
    SceneDriver::settle();
    QCOMPARE(host.log(), (QStringList{"complete!", "finished"}));

    const QString expected = translated ? "Place a much longer text right here" : "Place text here";
    QCOMPARE(m->text(), expected);
    // The press gives the top left corner, the laid out text the size.
    QCOMPARE(m->rect(), QRectF(QPointF(12, 34), laidOut(expected, font)));
    QCOMPARE(m->transformOriginPoint(), m->rect().center());
    // Makes sure that the two texts really differ in width; otherwise the comparison above could
    // not tell a rectangle sized for the untranslated text.
    if (translated)
        QVERIFY(m->rect().width() > laidOut("Place text here", font).width());
    QCoreApplication::removeTranslator(&translator);
}

ZS_TEST_MAIN(tst_PlacerOneClick)
#include "tst_placer_oneclick.moc"
