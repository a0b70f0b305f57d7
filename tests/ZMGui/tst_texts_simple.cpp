/*
 * Checks a simple text item at three levels: the bounds it reports, the pixels it leaves in a
 * rendered scene, and its reaction to later changes of the measurement behind it. Each test builds
 * a measurement through one factory, wraps it in an item and then changes only the measurement, so
 * whatever the item does must arrive through their connection. Pixel checks render at scale 1 from
 * the scene origin, which makes image coordinates equal scene coordinates.
 */
#include "ZTestApplication.h"
#include "tst_texts_support.h"

#include <ZGITextSimple.h>

#include <ZMeasurementTextSimple.h>

#include <QtGui/QFontMetricsF>
#include <QtTest/QTest>

namespace {

// Sizes are in pixels, not points, so text extents don't vary with the screen's resolution.
QFont fontOfSize(int pixelSize)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    return font;
}

QSharedPointer<ZMeasurementTextSimple> simple(const QString &text, const QRectF &rect, int pixelSize = 20)
{
    auto m = QSharedPointer<ZMeasurementTextSimple>::create();
    m->setRect(rect);
    m->setFont(fontOfSize(pixelSize));
    m->setPen(QPen(Qt::black, 1));
    m->setText(text);
    return m;
}

QRectF grown(const QRectF &r, double by)
{
    return r.adjusted(-by, -by, by, by);
}

// Counts over the whole image, so callers crop first. Each channel must differ by less than 60:
// for (220, 0, 0) that is red above 160 with green and blue below 60, which leaves out edge pixels
// blended strongly with white.
int colouredPixels(const QImage &image, const QColor &colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - colour.red()) < 60 && qAbs(c.green() - colour.green()) < 60
                && qAbs(c.blue() - colour.blue()) < 60)
                ++n;
        }
    }
    return n;
}

} // namespace

class tst_TextsSimple : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs this with bounds() by the _data suffix and runs that once per row.
    void bounds_data();
    void bounds();
    void paintsAtTheBottomLeft();
    void followsTextAndRectangle();
    void rotationComesWithTheGeometryUpdate();
};

void tst_TextsSimple::bounds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("onlyTheRectangle");

    QTest::newRow("empty") << QString() << QRectF(100, 100, 200, 50) << 20 << true;
    QTest::newRow("empty, drawn up and left") << QString() << QRectF(300, 150, -200, -50) << 20 << true;
    QTest::newRow("fits") << QStringLiteral("ab") << QRectF(100, 100, 200, 50) << 12 << true;
    // The baseline is the rectangle's bottom, y = 180, and the margin ends at 190; descenders at
    // 90 pixels need more room than that.
    QTest::newRow("descenders of a large font") << QStringLiteral("gjpq") << QRectF(100, 100, 300, 80) << 90 << false;
    QTest::newRow("wider than the rectangle") << QStringLiteral("a long simple text") << QRectF(100, 100, 20, 10)
                                              << 20 << false;
}

void tst_TextsSimple::bounds()
{
    QFETCH(QString, text);
    QFETCH(QRectF, rect);
    QFETCH(int, pixelSize);
    QFETCH(bool, onlyTheRectangle);

    auto m = simple(text, rect, pixelSize);
    ZGITextSimple item(m);
    // Normalizing comes first, because growing a negative width would shrink it. (300, 150, -200,
    // -50) becomes (100, 100, 200, 50), then (90, 90, 220, 70).
    const QRectF expected = grown(rect.normalized(), 10);
    if (onlyTheRectangle)
        QCOMPARE(item.boundingRect(), expected);
    else
        QVERIFY(item.boundingRect().contains(expected));

    // Whatever it paints lies inside: the text's extent at its baseline.
    const QRectF painted = QFontMetricsF(m->font()).boundingRect(text).translated(rect.normalized().bottomLeft());
    // The empty case needs its own way out: its extent is a null rectangle, which
    // QRectF::contains() always rejects.
    QVERIFY(text.isEmpty() || item.boundingRect().contains(painted));
    // Hit tests find nothing on the item itself.
    QVERIFY(item.shape().isEmpty());
}

void tst_TextsSimple::paintsAtTheBottomLeft()
{
    QGraphicsScene scene(QRectF(0, 0, 400, 300));
    auto m = simple(QStringLiteral("Hxg"), QRectF(100, 100, 200, 100), 30);
    m->setPen(QPen(QColor(220, 0, 0), 1));
    auto *item = new ZGITextSimple(m);
    scene.addItem(item);

    QImage image = texts::render(scene, scene.sceneRect());
    // Above the baseline at the left end, in the pen's colour; nothing at the
    // top of the rectangle and no frame.
    QVERIFY(texts::darkPixels(image, QRect(100, 175, 60, 25)) > 30);
    // The crop reaches to y = 209, past the baseline at 200, so the descender of the g counts too.
    QVERIFY(colouredPixels(image.copy(100, 170, 80, 40), QColor(220, 0, 0)) > 30);
    QCOMPARE(texts::darkPixels(image, QRect(100, 100, 200, 60)), 0);
    QCOMPARE(texts::darkPixels(image, QRect(200, 100, 100, 100)), 0);

    // Selected, the text is painted just the same and gets no look of its own.
    m->setSelected(true);
    const QImage selected = texts::render(scene, scene.sceneRect());
    QCOMPARE(selected, image);

    // An empty text paints nothing.
    m->setText(QString());
    image = texts::render(scene, scene.sceneRect());
    QCOMPARE(texts::darkPixels(image, image.rect()), 0);
}

void tst_TextsSimple::followsTextAndRectangle()
{
    QGraphicsScene scene(QRectF(0, 0, 600, 300));
    auto m = simple(QStringLiteral("ab"), QRectF(100, 100, 40, 40), 20);
    auto *item = new ZGITextSimple(m);
    scene.addItem(item);
    const QRectF before = item->boundingRect();

    m->setText(QStringLiteral("a much longer text than before"));
    QVERIFY(item->boundingRect().width() > before.width() + 100);
    QImage image = texts::render(scene, scene.sceneRect());
    // This area starts far right of the rectangle's edge at x = 140, so only the longer text can
    // darken it.
    QVERIFY(texts::darkPixels(image, QRect(250, 120, 150, 25)) > 10);

    m->setRect(QRectF(50, 200, 40, 40));
    QVERIFY(item->boundingRect().contains(grown(QRectF(50, 200, 40, 40), 10)));
    // The old corner must drop out: bounds that merely united the old and new places would still
    // hold it.
    QVERIFY(!item->boundingRect().contains(QPointF(100, 100)));
    image = texts::render(scene, scene.sceneRect());
    // The old baseline was at y = 140, so leftovers would show above 190; the new one is at 240.
    QCOMPARE(texts::darkPixels(image, QRect(0, 0, 600, 190)), 0);
    QVERIFY(texts::darkPixels(image, QRect(50, 220, 200, 25)) > 10);

    m->setFont(fontOfSize(60));
    // The rectangle is only 40 wide, so this width can come only from measuring the text again in
    // the new font.
    QVERIFY(item->boundingRect().width() > 600);
}

void tst_TextsSimple::rotationComesWithTheGeometryUpdate()
{
    auto m = simple(QStringLiteral("ab"), QRectF(100, 100, 40, 40));
    ZGITextSimple item(m);
    QCOMPARE(item.rotation(), 0.0);

    // The angle signal alone only repaints.
    emit m->angleChanged(30);
    QCOMPARE(item.rotation(), 0.0);

    m->setTransformOriginPoint(QPointF(120, 120));
    m->setAngle(30);
    // The sign flips because QGraphicsItem turns clockwise for positive angles. The origin, the
    // rectangle's centre, is checked after the same update.
    QCOMPARE(item.rotation(), -30.0);
    QCOMPARE(item.transformOriginPoint(), QPointF(120, 120));
}

ZS_TEST_MAIN(tst_TextsSimple)
#include "tst_texts_simple.moc"
