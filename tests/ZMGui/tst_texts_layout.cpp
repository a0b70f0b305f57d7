/*
 * Checks the helpers that prepare a legend before it is shown: ZM::setupLegend() copies the look
 * from the view settings, and ZM::setupLegendRect() gives the legend a box that fits its text. The
 * box is measured with six X in place of each placeholder, then remembered under a key of text
 * length, font and class name, the three fields of ZM::RectHash. That memory lasts for the whole
 * process, so a test that ran earlier can decide the size a later one gets, and the font sizes
 * must stay distinct between tests and rows.
 */
#include "ZTestApplication.h"

#include <ZGILegendLayout.h>

#include <ZMViewSettings.h>
#include <ZMeasurementLegendBase.h>

#include <QtGui/QTextDocument>
#include <QtTest/QTest>

namespace {

// Each test picks fonts of its own size, so the process-wide size cache
// cannot hand one test another test's measurements.
QFont fontOfSize(int pointSize)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(pointSize);
    return font;
}

QSharedPointer<ZMeasurementLegendBase> legendWith(const QString &text, const QFont &font)
{
    auto legend = QSharedPointer<ZMeasurementLegendBase>::create();
    legend->setFont(font);
    legend->setPlainText(text);
    return legend;
}

// Gives the size expected from setupLegendRect(). No text width is set, so lines break only at
// line breaks in the text, and the margin of 6 counts on all four sides.
QSizeF measured(const QString &text, const QFont &font)
{
    QTextDocument document;
    document.setDefaultFont(font);
    document.setPlainText(text);
    document.setDocumentMargin(6);
    return document.size();
}

} // namespace

class tst_TextsLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void setupLegendCopiesTheToolsLook();
    void setupLegendWithoutSettingsChangesNothing();
    void legendRect_data();
    void legendRect();
    void equalKeysShareTheFirstSize();
    void aNewFontIsANewKey();
    void rectHashKey();
};

void tst_TextsLayout::setupLegendCopiesTheToolsLook()
{
    ZMViewSettings settings;
    settings.setLegendBackground(QColor(10, 20, 30));
    settings.setLegendPen(QPen(QColor(200, 0, 0), 3, Qt::DashLine, Qt::SquareCap, Qt::MiterJoin));
    settings.setLegendFont(fontOfSize(17));
    settings.setLegendNotchSize(14);
    // A new legend is visible, as the next test checks, so false shows that the flag is really
    // copied.
    settings.setShowLegend(false);

    auto legend = QSharedPointer<ZMeasurementLegendBase>::create();
    ZM::setupLegend(legend, &settings);

    QCOMPARE(legend->brush().style(), Qt::SolidPattern);
    QCOMPARE(legend->brush().color(), QColor(10, 20, 30));
    QCOMPARE(legend->pen().color(), QColor(200, 0, 0));
    QCOMPARE(legend->pen().widthF(), 3.0);
    QCOMPARE(legend->pen().style(), Qt::DashLine);
    // Colour, width and dash style come from the settings' pen, but its square cap and miter join
    // do not: the legend gets a round join and a flat cap.
    QCOMPARE(legend->pen().joinStyle(), Qt::RoundJoin);
    QCOMPARE(legend->pen().capStyle(), Qt::FlatCap);
    QCOMPARE(legend->font(), fontOfSize(17));
    QCOMPARE(legend->notchSize(), 14.0);
    QCOMPARE(legend->isVisible(), false);
    QCOMPARE(legend->textColor(), settings.legendPenColor());
}

void tst_TextsLayout::setupLegendWithoutSettingsChangesNothing()
{
    auto legend = QSharedPointer<ZMeasurementLegendBase>::create();
    const QPen pen = legend->pen();
    const QFont font = legend->font();
    // A null settings pointer must leave the legend untouched, and the two calls after it must
    // return quietly for a null legend.
    ZM::setupLegend(legend, QPointer<ZMViewSettings>());
    ZM::setupLegend(QSharedPointer<ZMeasurementLegendBase>(), QPointer<ZMViewSettings>());
    ZM::setupLegendRect(QSharedPointer<ZMeasurementLegendBase>());
    QCOMPARE(legend->pen(), pen);
    QCOMPARE(legend->font(), font);
    QVERIFY(legend->isVisible());

    // Settings that are gone by the time of the call.
    auto *settings = new ZMViewSettings;
    QPointer<ZMViewSettings> guarded(settings);
    // QPointer clears itself when its object is destroyed, so the call below sees null instead of
    // a dangling address.
    delete settings;
    ZM::setupLegend(legend, guarded);
    QCOMPARE(legend->pen(), pen);
}

void tst_TextsLayout::legendRect_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<QString>("sizingText");
    // The key's length is taken after the placeholders are replaced and white space is simplified.
    // The first row becomes six X, a blank and "Radius:" with six X, so 6 + 1 + 7 + 6 = 20,
    // whereas the raw template would give 25. In the row with extra blanks, two groups of six and
    // one blank leave 13.
    QTest::addColumn<int>("keyLength");
    QTest::addColumn<int>("lines");

    QTest::newRow("two lines with placeholders") << QStringLiteral("%caption%\nRadius:%radius%") << 21
                                                 << QStringLiteral("XXXXXX\nRadius:XXXXXX") << 20 << 2;
    QTest::newRow("no placeholder") << QStringLiteral("Area 100%") << 22 << QStringLiteral("Area 100%") << 9 << 1;
    QTest::newRow("percent signs without a name") << QStringLiteral("%% and % %") << 23
                                                  << QStringLiteral("%% and % %") << 10 << 1;
    QTest::newRow("white space collapses in the key only")
        << QStringLiteral("  %a%   %b_2%  ") << 24 << QStringLiteral("  XXXXXX   XXXXXX  ") << 13 << 1;
    // An empty document still lays out one line, so the box keeps a line's height between its
    // margins.
    QTest::newRow("empty") << QString() << 25 << QString() << 0 << 1;
}

void tst_TextsLayout::legendRect()
{
    QFETCH(QString, text);
    QFETCH(int, pointSize);
    QFETCH(QString, sizingText);
    QFETCH(int, keyLength);
    QFETCH(int, lines);

    const QFont font = fontOfSize(pointSize);
    auto legend = legendWith(text, font);
    ZM::setupLegendRect(legend);

    const QSizeF expected = measured(sizingText, font);
    QCOMPARE(legend->rect(), QRectF(QPointF(0, 0), expected));
    QCOMPARE(legend->transformOriginPoint(), legend->rect().center());

    // The margin of 6 on every side and the number of lines laid out.
    const double lineHeight = measured(QStringLiteral("X"), font).height() - 12;
    // Half a line of slack on either side pins the number of lines: for two lines the height must
    // lie between 12 + 1.5 and 12 + 2.5 line heights.
    QVERIFY(legend->rect().height() > 12 + (lines - 0.5) * lineHeight);
    QVERIFY(legend->rect().height() < 12 + (lines + 0.5) * lineHeight);
    QVERIFY(legend->rect().width() >= 12);

    // Another text of the key's length with this font and class shares it.
    auto twin = legendWith(QString(keyLength, QLatin1Char('i')), font);
    // In the first row the twin is twenty letters on a single line. Measured by itself it would be
    // one line high, so an equal box can only come from the remembered size.
    ZM::setupLegendRect(twin);
    QCOMPARE(twin->rect(), legend->rect());
}

void tst_TextsLayout::equalKeysShareTheFirstSize()
{
    const QFont font = fontOfSize(31);
    // The same simplified length: a line break counts like a blank.
    auto tall = legendWith(QStringLiteral("%a%\n%b%"), font);
    auto wide = legendWith(QStringLiteral("%a% %b%"), font);
    // The order matters. Both texts have the key length 13, so the first one stores its two-line
    // size and the second takes it over, although its own text needs one line.
    ZM::setupLegendRect(tall);
    ZM::setupLegendRect(wide);
    QCOMPARE(wide->rect(), tall->rect());
    QCOMPARE(tall->rect().size(), measured(QStringLiteral("XXXXXX\nXXXXXX"), font));

    // Its origin is its own rectangle's centre even when another legend's
    // rectangle had been moved since.
    tall->setRect(QRectF(500, 500, 10, 10));
    // This text also comes to length 13, through an underscore instead of white space. It must get
    // the stored size, not the 10 by 10 that was set on the first legend.
    auto third = legendWith(QStringLiteral("%c%_%d%"), font);
    ZM::setupLegendRect(third);
    QCOMPARE(third->rect().topLeft(), QPointF(0, 0));
    QCOMPARE(third->rect().size(), measured(QStringLiteral("XXXXXX\nXXXXXX"), font));
}

void tst_TextsLayout::aNewFontIsANewKey()
{
    auto small = legendWith(QStringLiteral("%caption%"), fontOfSize(33));
    auto large = legendWith(QStringLiteral("%caption%"), fontOfSize(66));
    ZM::setupLegendRect(small);
    ZM::setupLegendRect(large);
    QCOMPARE(large->rect().size(), measured(QStringLiteral("XXXXXX"), fontOfSize(66)));
    // The text's width about doubles with the font size while the margins stay at 12 together, so
    // the factor lies somewhat below 2.
    QVERIFY(large->rect().width() > small->rect().width() * 1.5);
}

void tst_TextsLayout::rectHashKey()
{
    ZM::RectHash a;
    QCOMPARE(a.textLength, 0);
    QVERIFY(a.className.isEmpty());
    a.textLength = 20;
    a.font = fontOfSize(12);
    a.className = QStringLiteral("ZMeasurementLegendBase");
    QCOMPARE(a.toQString(), QStringLiteral("20_") + fontOfSize(12).toString() + QStringLiteral("_ZMeasurementLegendBase"));

    ZM::RectHash b = a;
    QVERIFY(a == b);
    // A hash table needs equal keys to have equal hashes. Below, one field at a time is changed
    // and then reset, so each comparison depends on a single field.
    QCOMPARE(ZM::qHash(a), ZM::qHash(b));
    b.textLength = 21;
    QVERIFY(!(a == b));
    b = a;
    b.className = QStringLiteral("Other");
    QVERIFY(!(a == b));
    b = a;
    b.font = fontOfSize(13);
    QVERIFY(!(a == b));

    // The move assignment swaps font and class name with the source.
    ZM::RectHash c;
    c.font = fontOfSize(9);
    c.className = QStringLiteral("C");
    ZM::RectHash d = a;
    // Before the move d holds the copy of a. Reading c afterwards makes sense only because this
    // assignment swaps, so c now carries the font and class name that d had.
    d = std::move(c);
    QCOMPARE(d.textLength, 0);
    QCOMPARE(d.font, fontOfSize(9));
    QCOMPARE(d.className, QStringLiteral("C"));
    QCOMPARE(c.font, fontOfSize(12));
    QCOMPARE(c.className, QStringLiteral("ZMeasurementLegendBase"));
}

ZS_TEST_MAIN(tst_TextsLayout)
#include "tst_texts_layout.moc"
