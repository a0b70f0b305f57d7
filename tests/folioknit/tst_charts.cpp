// Chart edits: titles, axis titles, series names and single values, on bar,
// line and pie charts and on the plot kinds that are refused. After every
// edit the chart's caches and its embedded workbook must agree, and the
// package must stay valid.

#include "ChartEditor.h"
#include "ChartWorkbook.h"
#include "DocxMerger.h"
#include "ReportException.h"

#include "MediaFixtures.h"
#include "PackageChecker.h"
#include "TestSupport.h"

#include <QtTest>

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>

using namespace folioknit;
using namespace folioknit::docx;
using namespace mediafixtures;

// QTest columns and QFETCH carry values as meta types, so the enum has to be declared as one. The
// macro must stand at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(mediafixtures::ChartKind)

namespace {

// The paths under which the tests expect the fixture's chart and its embedded workbook. Several
// expected error messages spell out the chart path, so a change here has to be made there as well.
const std::string kChart = "word/charts/chart1.xml";
const std::string kWorkbook = "word/embeddings/Microsoft_Excel_Worksheet.xlsx";

// The package as it would be saved, for the checker.
fktest::Parts snapshot(const DocxMerger &merger)
{
    fktest::Parts parts(merger.parts.begin(), merger.parts.end());
    // The document part is written from the merger's parsed tree and replaces whatever the copied
    // map holds under that name. The merger itself is left as it was.
    parts["word/document.xml"] = serialize_document_part(merger.document);
    return parts;
}

// Keeps document order, because the tests use it to check the sequence of elements as well as
// their presence.
QStringList childNames(pugi::xml_node node)
{
    QStringList names;
    for (pugi::xml_node child : node.children())
        names << QString::fromUtf8(child.name());
    return names;
}

// The result points into the given document and is valid only as long as that tree lives. pugixml
// returns an empty node for a missing child, so the chain is harmless on an incomplete chart.
pugi::xml_node chartElement(const pugi::xml_document &chart)
{
    return chart.child("c:chartSpace").child("c:chart");
}

// A number format that differs from the C locale in both separators: a stream using it prints
// 1234567.25 as 1.234.567,25 in fixed notation. Text formatted through the global locale would
// thus show up at once.
struct CommaDecimals : std::numpunct<char>
{
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

} // namespace

// A macro and not a function, because QVERIFY2 reports a failure by returning from the function it
// stands in, which has to be the test itself. It first compares the chart's caches with the
// workbook's cells and then checks the package as a whole.
#define VERIFY_CONSISTENT(merger)                                                                              \
    do {                                                                                                       \
        const std::string mismatch_ = chartWorkbookMismatch((merger).parts, kChart, kWorkbook);               \
        QVERIFY2(mismatch_.empty(), mismatch_.c_str());                                                        \
        const auto problems_ = fktest::checkPackage(snapshot(merger));                                         \
        QVERIFY2(problems_.empty(), fktest::joinProblems(problems_).c_str());                                  \
    } while (false)

// Qt Test runs the private slots in the order of declaration, initTestCase first, and calls a slot
// ending in _data to supply the rows of its namesake. Apart from the temporary folder the tests
// share no state: they build their own merger, so one test's edits are not visible to another.
class TestCharts : public QObject
{
    Q_OBJECT

private slots:
    // If this fails, Qt Test skips the remaining tests, which all depend on a usable folder or
    // gain nothing from running without it.
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void editsKeepChartAndWorkbookInStep_data();
    void editsKeepChartAndWorkbookInStep();
    void agreementCheckSeesADifference();
    void newChartTitleIsStyledAndOrdered();
    void existingTitleKeepsItsFormatting();
    void valueAxisTitleIsRotatedAndAnchored();
    void missingAxisIsReported();
    void valueLookupUsesFirstMatches();
    void literalSeriesNameIsReplacedInPlace();
    void refusedValuesChangeNothing_data();
    void refusedValuesChangeNothing();
    void unsupportedPlotKinds_data();
    void unsupportedPlotKinds();
    void combinedChartEditsOnlyItsCategoryPlot();
    void chartResolutionErrors_data();
    void chartResolutionErrors();
    void absoluteRelationshipTargetIsResolved();
    void everyOperationNeedsALoadedTemplate();
    void mergerInterfaceRunsTheChartOperations();
    void numbersRoundTripWhateverTheLocale();

private:
    // The spec is passed by pointer and used just for this call, so a temporary such as
    // ChartSpec{} is good enough as the argument.
    std::unique_ptr<DocxMerger> load(const ChartSpec &spec) { return loadPackage(m_dir, reportPackage(&spec)); }
    QTemporaryDir m_dir;
};

// Three chart kinds times five operations, less the axis title on a pie, which has no axes: 14
// rows.
void TestCharts::editsKeepChartAndWorkbookInStep_data()
{
    QTest::addColumn<ChartKind>("kind");
    QTest::addColumn<QString>("operation");
    for (auto [kind, name] : {std::pair{ChartKind::Bar, "bar"}, {ChartKind::Line, "line"}, {ChartKind::Pie, "pie"}}) {
        for (const char *operation : {"value", "series name", "title", "axis title", "data"}) {
            if (kind == ChartKind::Pie && QLatin1String(operation) == QLatin1String("axis title"))
                continue;
            QTest::addRow("%s: %s", name, operation) << kind << QString::fromLatin1(operation);
        }
    }
}

void TestCharts::editsKeepChartAndWorkbookInStep()
{
    QFETCH(ChartKind, kind);
    QFETCH(QString, operation);
    ChartSpec spec;
    spec.kind = kind;
    auto merger = load(spec);
    // Checked before the edit too, so that a fault in the fixture is not blamed on the operation
    // under test.
    VERIFY_CONSISTENT(*merger);

    if (operation == "value") {
        // The value has more than six significant digits, so default stream formatting would
        // shorten it to 1.23457e+06 and the comparison below would fail.
        set_chart_value(*merger, "Chart", "Sales", "South", 1234567.25);
        const pugi::xml_document chart = parsePart(merger->parts, kChart);
        // XPath positions count from 1 while idx counts from 0: ser[1] is the first series, and
        // idx 1 is South, the second category after North.
        QCOMPARE(QString(chart.select_node("//c:ser[1]/c:val//c:pt[@idx='1']/c:v").node().text().get()),
                 QStringLiteral("1234567.25"));
    } else if (operation == "series name") {
        // The ampersand has to be escaped when the part is written and must read back as a single
        // character, in the chart and in the workbook alike.
        set_chart_series_name(*merger, "Chart", "Sales", "Revenue & more");
        const pugi::xml_document chart = parsePart(merger->parts, kChart);
        QCOMPARE(QString(chart.select_node("//c:ser[1]/c:tx//c:v").node().text().get()),
                 QStringLiteral("Revenue & more"));
    } else if (operation == "title") {
        set_chart_title(*merger, "Chart", "Yield per site");
    } else if (operation == "axis title") {
        set_chart_axis_title(*merger, "Chart", ChartAxis::Category, "Site");
        set_chart_axis_title(*merger, "Chart", ChartAxis::Value, "Yield");
    } else {
        // Replaces categories and series together. The numbers cover a fraction, a long integer, a
        // negative exponent and zero, which have to be written alike in the caches and the cells.
        set_chart_data(*merger, "Chart", {"Q1", "Q2", "Q3", "Q4"},
                       {{"Alpha", {1, 2.5, 1234567, 0.1}}, {"Beta", {-1e-7, 0, 3, 4}}});
    }
    // For the title, axis title and data rows this is the sole check, so it stands outside the
    // branches.
    VERIFY_CONSISTENT(*merger);
}

void TestCharts::agreementCheckSeesADifference()
{
    // The check above is only worth something if it notices a cache that
    // disagrees with its cell.
    auto merger = load(ChartSpec{});
    pugi::xml_document chart = parsePart(merger->parts, kChart);
    // Changes the cache alone and leaves the workbook as it was.
    chart.select_node("//c:ser[2]/c:val//c:pt[@idx='2']/c:v").node().text().set("6.5");
    merger->parts[kChart] = serialize_part(chart);
    // The second series is in column C, and row 1 holds the headings, so the point with idx 2 is
    // in row 4: hence C4.
    QCOMPARE(QString::fromStdString(chartWorkbookMismatch(merger->parts, kChart, kWorkbook)),
             QStringLiteral("cell C4 holds '6' but the chart shows '6.5'"));
}

void TestCharts::newChartTitleIsStyledAndOrdered()
{
    ChartSpec spec;
    auto merger = load(spec);
    // The fixture has autoTitleDeleted; without it a new one follows the title.
    pugi::xml_document chart = parsePart(merger->parts, kChart);
    // Removed so that the edit has to create the element and choose its place by itself.
    chartElement(chart).remove_child("c:autoTitleDeleted");
    merger->parts[kChart] = serialize_part(chart);

    set_chart_title(*merger, "Chart", "Yield");
    chart = parsePart(merger->parts, kChart);
    const pugi::xml_node c = chartElement(chart);
    // The chart schema fixes the order of these children, and strict consumers reject a file that
    // breaks it, so position is tested along with presence.
    QCOMPARE(childNames(c).mid(0, 3), QStringList({"c:title", "c:autoTitleDeleted", "c:plotArea"}));
    // The value 0 says that the title has not been deleted; with 1 the chart would declare it
    // removed although one is present.
    QCOMPARE(QString(c.child("c:autoTitleDeleted").attribute("val").value()), QStringLiteral("0"));
    const pugi::xml_node title = c.child("c:title");
    QCOMPARE(childNames(title), QStringList({"c:tx", "c:overlay"}));
    QCOMPARE(QString(title.child("c:overlay").attribute("val").value()), QStringLiteral("0"));
    const pugi::xml_node p = title.child("c:tx").child("c:rich").child("a:p");
    QCOMPARE(QString(p.child("a:r").child("a:t").text().get()), QStringLiteral("Yield"));
    // The same look is expected twice, in the paragraph's default run properties and in the run
    // itself. sz counts hundredths of a point, so 1400 is 14 points, and the two luminance values
    // are 65 and 35 percent.
    for (pugi::xml_node props : {p.child("a:pPr").child("a:defRPr"), p.child("a:r").child("a:rPr")}) {
        QCOMPARE(QString(props.attribute("sz").value()), QStringLiteral("1400"));
        QCOMPARE(QString(props.attribute("b").value()), QStringLiteral("0"));
        const pugi::xml_node scheme = props.child("a:solidFill").child("a:schemeClr");
        QCOMPARE(QString(scheme.attribute("val").value()), QStringLiteral("tx1"));
        QCOMPARE(QString(scheme.child("a:lumMod").attribute("val").value()), QStringLiteral("65000"));
        QCOMPARE(QString(scheme.child("a:lumOff").attribute("val").value()), QStringLiteral("35000"));
    }

    // A 3-D chart without autoTitleDeleted keeps the schema order: the title
    // goes before view3D, not between it and the plot area.
    chart = parsePart(merger->parts, kChart);
    // Assigning a new tree to chart destroys the old one, so the nodes taken from it above are
    // dead and the chart element has to be fetched again.
    pugi::xml_node c3 = chartElement(chart);
    c3.remove_child("c:title");
    c3.remove_child("c:autoTitleDeleted");
    // An empty c:view3D is enough here, since the test is about the order of the children.
    // Inserting the title directly before c:plotArea would put it after this element and fail the
    // comparison below.
    c3.insert_child_before("c:view3D", c3.child("c:plotArea"));
    merger->parts[kChart] = serialize_part(chart);
    set_chart_title(*merger, "Chart", "Depth");
    chart = parsePart(merger->parts, kChart);
    QCOMPARE(childNames(chartElement(chart)).mid(0, 4),
             QStringList({"c:title", "c:autoTitleDeleted", "c:view3D", "c:plotArea"}));
}

void TestCharts::existingTitleKeepsItsFormatting()
{
    ChartSpec spec;
    // The fixture's own title is bold and red, which differs from the style a new title gets, so
    // the checks can tell keeping the format from applying the default.
    spec.withTitle = true;
    auto merger = load(spec);
    set_chart_title(*merger, "Chart", "New");
    const pugi::xml_document chart = parsePart(merger->parts, kChart);
    const pugi::xml_node title = chartElement(chart).child("c:title");
    const pugi::xml_node p = title.child("c:tx").child("c:rich").child("a:p");
    QCOMPARE(int(p.select_nodes("a:r").size()), 1); // the second run of the old text is gone
    const pugi::xml_node rPr = p.child("a:r").child("a:rPr");
    QCOMPARE(QString(rPr.attribute("b").value()), QStringLiteral("1"));
    QCOMPARE(QString(rPr.child("a:solidFill").child("a:srgbClr").attribute("val").value()), QStringLiteral("FF0000"));
    QCOMPARE(QString(p.child("a:r").child("a:t").text().get()), QStringLiteral("New"));
    // A new title carries sz 1400, as the previous test shows, so a missing sz proves that the
    // default style was not laid over the old one.
    QVERIFY(!rPr.attribute("sz")); // not restyled
    QCOMPARE(QString(chartElement(chart).child("c:autoTitleDeleted").attribute("val").value()), QStringLiteral("0"));
}

void TestCharts::valueAxisTitleIsRotatedAndAnchored()
{
    auto merger = load(ChartSpec{});
    set_chart_axis_title(*merger, "Chart", ChartAxis(7), "Yield"); // any non-zero axis is the value axis
    const pugi::xml_document chart = parsePart(merger->parts, kChart);
    const pugi::xml_node axis = chart.select_node("//c:valAx").node();
    const QStringList children = childNames(axis);
    // The schema places an axis title after the gridlines and before the number format. Comparing
    // neighbouring positions checks this without depending on how many children come first.
    QCOMPARE(children.indexOf("c:title"), children.indexOf("c:majorGridlines") + 1);
    QCOMPARE(children.indexOf("c:numFmt"), children.indexOf("c:title") + 1);
    const pugi::xml_node rich = axis.child("c:title").child("c:tx").child("c:rich");
    // Rotation is given in 60000ths of a degree, so -5400000 is -90 degrees and the text reads
    // upwards along the axis.
    QCOMPARE(QString(rich.child("a:bodyPr").attribute("rot").value()), QStringLiteral("-5400000"));
    QCOMPARE(QString(rich.child("a:bodyPr").attribute("vert").value()), QStringLiteral("horz"));
    const pugi::xml_node rPr = rich.child("a:p").child("a:r").child("a:rPr");
    // Axis titles have a default of their own, 10 points and bold, unlike the 14 points and normal
    // weight of a chart title.
    QCOMPARE(QString(rPr.attribute("sz").value()), QStringLiteral("1000"));
    QCOMPARE(QString(rPr.attribute("b").value()), QStringLiteral("1"));

    // The category axis sits at the bottom: no rotation.
    set_chart_axis_title(*merger, "Chart", ChartAxis::Category, "Site");
    // Parsed anew because chart is a copy from before the second edit and would not show the
    // category title.
    const pugi::xml_document after = parsePart(merger->parts, kChart);
    QVERIFY(!after.select_node("//c:catAx/c:title//a:bodyPr").node().attribute("rot"));
}

void TestCharts::missingAxisIsReported()
{
    ChartSpec pie;
    pie.kind = ChartKind::Pie;
    auto merger = load(pie);
    // The part's text is kept so that the comparison at the end shows that neither refused call
    // rewrote it.
    const std::string before = merger->parts.at(kChart);
    FK_EXPECT_ERROR(set_chart_axis_title(*merger, "Chart", ChartAxis::Category, "x"), ReportError::InvalidField,
                    "chart has no c:catAx to set a title on");
    FK_EXPECT_ERROR(set_chart_axis_title(*merger, "Chart", ChartAxis::Value, "x"), ReportError::InvalidField,
                    "chart has no c:valAx to set a title on");
    QVERIFY(merger->parts.at(kChart) == before);
}

void TestCharts::valueLookupUsesFirstMatches()
{
    auto merger = load(ChartSpec{});
    // Two series of one name and a category that occurs twice: the first of each is used.
    pugi::xml_document chart = parsePart(merger->parts, kChart);
    // Both names are changed in the cached text alone. Afterwards "Sales" fits series 1 and 2, and
    // "North" fits idx 0 and 2, so a lookup that took the last match would hit another point.
    chart.select_node("//c:ser[2]/c:tx//c:v").node().text().set("Sales");
    chart.select_node("//c:ser[1]/c:cat//c:pt[@idx='2']/c:v").node().text().set("North");
    merger->parts[kChart] = serialize_part(chart);

    set_chart_value(*merger, "Chart", "Sales", "North", 42);
    chart = parsePart(merger->parts, kChart);
    // 42 belongs at idx 0 of the first series. The other two candidates must keep their values, 3
    // for the repeated category and 4 for the second series of that name.
    QCOMPARE(QString(chart.select_node("//c:ser[1]/c:val//c:pt[@idx='0']/c:v").node().text().get()), QStringLiteral("42"));
    QCOMPARE(QString(chart.select_node("//c:ser[1]/c:val//c:pt[@idx='2']/c:v").node().text().get()), QStringLiteral("3"));
    QCOMPARE(QString(chart.select_node("//c:ser[2]/c:val//c:pt[@idx='0']/c:v").node().text().get()), QStringLiteral("4"));
}

void TestCharts::literalSeriesNameIsReplacedInPlace()
{
    auto merger = load(ChartSpec{});
    pugi::xml_document chart = parsePart(merger->parts, kChart);
    pugi::xml_node tx = chart.select_node("//c:ser[2]/c:tx").node();
    // The fixture's name is a reference to a cell with a cache. It is exchanged for a bare c:v, so
    // this series name has no cell behind it any more.
    tx.remove_child("c:strRef");
    tx.append_child("c:v").text().set("Literal");
    merger->parts[kChart] = serialize_part(chart);

    set_chart_series_name(*merger, "Chart", "Literal", "Renamed");
    chart = parsePart(merger->parts, kChart);
    // c:tx holds a reference or a literal, never both.
    tx = chart.select_node("//c:ser[2]/c:tx").node();
    // Comparing the whole child list also catches a reference added beside the literal, which a
    // look at the text alone would miss.
    QCOMPARE(childNames(tx), QStringList({"c:v"}));
    QCOMPARE(QString(tx.child("c:v").text().get()), QStringLiteral("Renamed"));
}

void TestCharts::refusedValuesChangeNothing_data()
{
    QTest::addColumn<QString>("series");
    QTest::addColumn<QString>("category");
    QTest::addColumn<double>("value");
    QTest::addColumn<ReportError>("code");
    QTest::addColumn<QString>("message");

    // The number is refused before anything is written, and the message names category and series,
    // so the caller can find the bad value in a larger set.
    QTest::newRow("nan") << "Sales" << "North" << std::numeric_limits<double>::quiet_NaN() << ReportError::InvalidField
                         << "setChartValue: value for category 'North' in series 'Sales' is not a finite number (nan)";
    QTest::newRow("infinity") << "Sales" << "North" << -std::numeric_limits<double>::infinity()
                              << ReportError::InvalidField
                              << "setChartValue: value for category 'North' in series 'Sales' is not a finite number (-inf)";
    QTest::newRow("unknown series") << "Profit" << "North" << 1.0 << ReportError::InvalidField
                                    << "series 'Profit' not found in chart 'word/charts/chart1.xml'";
    QTest::newRow("unknown category") << "Sales" << "East" << 1.0 << ReportError::InvalidField
                                      << "category 'East' not found in series 'Sales'";
    // Series and category both exist here, but the cached point does not. That is a fault of the
    // template and not of the arguments, hence a code other than InvalidField.
    QTest::newRow("no cached point for the index") << "Costs" << "South" << 1.0 << ReportError::CantCopyDocxTemplate
                                                   << "no <c:val>/<c:pt idx='1'> to update";
}

void TestCharts::refusedValuesChangeNothing()
{
    QFETCH(QString, series);
    QFETCH(QString, category);
    QFETCH(double, value);
    QFETCH(ReportError, code);
    QFETCH(QString, message);

    auto merger = load(ChartSpec{});
    // An empty cell: the value cache of Costs leaves out South.
    pugi::xml_document chart = parsePart(merger->parts, kChart);
    pugi::xml_node point = chart.select_node("//c:ser[2]/c:val//c:pt[@idx='1']").node();
    // The category list still has South at idx 1; only the value's point is gone. The lookup
    // therefore gets as far as the value before it fails.
    point.parent().remove_child(point);
    merger->parts[kChart] = serialize_part(chart);
    // A copy of all parts, not just the chart, so the comparison at the end also catches a
    // workbook that was changed before the error arose.
    const PartMap before = merger->parts;

    FK_EXPECT_ERROR(set_chart_value(*merger, "Chart", series.toStdString(), category.toStdString(), value), code,
                    message.toStdString());
    QVERIFY(merger->parts == before);
}

// The strings serve twice: they select the call in the test, and they appear in the expected
// message, where each operation names itself.
void TestCharts::unsupportedPlotKinds_data()
{
    QTest::addColumn<QString>("operation");
    for (const char *op : {"setChartTitle", "setChartAxisTitle", "setChartSeriesName", "setChartValue", "setChartData"})
        QTest::newRow(op) << QString::fromLatin1(op);
}

void TestCharts::unsupportedPlotKinds()
{
    QFETCH(QString, operation);
    ChartSpec spec;
    spec.kind = ChartKind::Scatter;
    auto merger = load(spec);
    const PartMap before = merger->parts;
    const std::string message = "chart uses scatter/bubble/stock/surface plot — " + operation.toStdString()
            + " only supports cat/val shapes (bar/line/pie/area/radar/doughnut/3D variants)";
    // Gathers the five calls in one lambda so that a single expectation, with one message, covers
    // whichever the row selects.
    const auto run = [&] {
        if (operation == "setChartTitle")
            set_chart_title(*merger, "Chart", "t");
        else if (operation == "setChartAxisTitle")
            set_chart_axis_title(*merger, "Chart", ChartAxis::Value, "t");
        else if (operation == "setChartSeriesName")
            set_chart_series_name(*merger, "Chart", "Points", "P");
        else if (operation == "setChartValue")
            set_chart_value(*merger, "Chart", "Points", "1", 2);
        else
            set_chart_data(*merger, "Chart", {"a"}, {{"s", {1}}});
    };
    FK_EXPECT_ERROR(run(), ReportError::NotImplemented, message);
    // The refusal has to come before any write, so chart, workbook and all other parts must be
    // equal to the copy.
    QVERIFY(merger->parts == before);
}

void TestCharts::combinedChartEditsOnlyItsCategoryPlot()
{
    ChartSpec spec;
    spec.kind = ChartKind::BarAndScatter;
    auto merger = load(spec);
    set_chart_title(*merger, "Chart", "Mixed");
    set_chart_series_name(*merger, "Chart", "Sales", "Revenue");
    // Looks the series up by the name given in the line before, so it also shows that the renaming
    // took effect for later lookups.
    set_chart_value(*merger, "Chart", "Revenue", "West", 9);
    // In a mixed chart the name decides: a series of the scatter plot is refused as unsupported
    // and not reported as unknown, while the title and the bar series can be edited.
    FK_EXPECT_ERROR(set_chart_series_name(*merger, "Chart", "Points", "P"), ReportError::NotImplemented,
                    "chart uses scatter/bubble/stock/surface plot — setChartSeriesName only supports cat/val shapes "
                    "(bar/line/pie/area/radar/doughnut/3D variants)");
    const pugi::xml_document chart = parsePart(merger->parts, kChart);
    QCOMPARE(QString(chart.select_node("//c:barChart/c:ser[1]/c:val//c:pt[@idx='2']/c:v").node().text().get()),
             QStringLiteral("9"));
    // The scatter series must still carry its name after the refused call.
    QCOMPARE(QString(chart.select_node("//c:scatterChart/c:ser/c:tx/c:v").node().text().get()), QStringLiteral("Points"));
    const std::string mismatch = chartWorkbookMismatch(merger->parts, kChart, kWorkbook);
    // The scatter series has literal data only; the bar series must agree.
    QVERIFY2(mismatch.empty() || mismatch == "a series lacks a cell reference", mismatch.c_str());
}

// The rows follow the path from bookmark to plot: the bookmark, its paragraph, the chart element,
// its r:id, the relationships, the chart part, its XML and the plot area. The first three leave
// the package whole and just pick another bookmark; the others damage one step, so that the error
// for that step is the one raised.
void TestCharts::chartResolutionErrors_data()
{
    QTest::addColumn<QString>("bookmark");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<ReportError>("code");
    QTest::addColumn<QString>("message");

    QTest::newRow("no bookmark") << "Missing" << "" << ReportError::InvalidBookmark << "bookmark not found: Missing";
    QTest::newRow("between paragraphs") << "Loose" << "" << ReportError::InvalidBookmark
                                        << "bookmark 'Loose' is not inside a <w:p> paragraph";
    QTest::newRow("paragraph without chart") << "Picture" << "" << ReportError::InvalidBookmark
                                             << "bookmark 'Picture' has no <c:chart> inside its paragraph";
    QTest::newRow("chart without r:id") << "Chart" << "no r:id" << ReportError::CantCopyDocxTemplate
                                        << "<c:chart> element missing r:id attribute";
    QTest::newRow("no document relationships") << "Chart" << "no rels" << ReportError::CantCopyDocxTemplate
                                               << "document.xml.rels missing — cannot resolve chart rId";
    QTest::newRow("undeclared relationship") << "Chart" << "undeclared" << ReportError::CantCopyDocxTemplate
                                             << "relationship 'rId12' not declared in document.xml.rels";
    QTest::newRow("chart part missing") << "Chart" << "no part" << ReportError::CantCopyDocxTemplate
                                        << "chart part not in archive: word/charts/chart1.xml";
    QTest::newRow("chart part broken") << "Chart" << "broken" << ReportError::CantCopyDocxTemplate
                                       << "chart part is not valid XML: word/charts/chart1.xml";
    QTest::newRow("no plot area") << "Chart" << "no plot area" << ReportError::CantCopyDocxTemplate
                                  << "chart has no <c:plotArea>";
}

void TestCharts::chartResolutionErrors()
{
    QFETCH(QString, bookmark);
    QFETCH(QString, damage);
    QFETCH(ReportError, code);
    QFETCH(QString, message);

    // The temporary spec lives until the end of this statement, so the pointer is valid for the
    // call and must not be kept.
    PartMap parts = reportPackage(std::make_unique<ChartSpec>().get());
    if (damage == "no r:id") {
        std::string &doc = parts["word/document.xml"];
        // The 13 characters are the whole attribute with its leading space. Should the fixture
        // stop using rId12, find returns npos and replace throws, so the row cannot pass by
        // accident.
        doc.replace(doc.find(" r:id=\"rId12\""), 13, "");
    } else if (damage == "no rels") {
        parts.erase("word/_rels/document.xml.rels");
    } else if (damage == "undeclared") {
        std::string &rels = parts["word/_rels/document.xml.rels"];
        // Renames the declared id, so the chart's rId12 points to nothing while the relationships
        // part itself stays valid.
        rels.replace(rels.find("Id=\"rId12\""), 10, "Id=\"rId13\"");
    } else if (damage == "no part") {
        parts.erase(kChart);
    } else if (damage == "broken") {
        // The elements are never closed, so parsing fails, unlike the next case, which is well
        // formed but has an empty chart.
        parts[kChart] = "<c:chartSpace><c:chart>";
    } else if (damage == "no plot area") {
        parts[kChart] = "<c:chartSpace xmlns:c=\"x\"><c:chart/></c:chartSpace>";
    }
    // Loading must accept the damaged package, because the error is expected from the edit and not
    // from here.
    auto merger = loadPackage(m_dir, parts);
    FK_EXPECT_ERROR(set_chart_title(*merger, bookmark.toStdString(), "t"), code, message.toStdString());
}

void TestCharts::absoluteRelationshipTargetIsResolved()
{
    PartMap parts = reportPackage(std::make_unique<ChartSpec>().get());
    std::string &rels = parts["word/_rels/document.xml.rels"];
    // The leading slash makes the target count from the package root instead of from the word
    // folder. Both spellings name the same part, so the edits must find it either way.
    rels.replace(rels.find("Target=\"charts/chart1.xml\""), 26, "Target=\"/word/charts/chart1.xml\"");
    auto merger = loadPackage(m_dir, parts);
    set_chart_value(*merger, "Chart", "Costs", "West", 60);
    // Replaces the data after the single value, so resolving the path is tried for a second
    // operation, on a chart that has already been edited.
    set_chart_data(*merger, "Chart", {"a", "b"}, {{"s", {1, 2}}});
    VERIFY_CONSISTENT(*merger);
}

void TestCharts::everyOperationNeedsALoadedTemplate()
{
    // Never loaded, so each call must stop at that state before it looks for a bookmark.
    DocxMerger merger;
    FK_EXPECT_ERROR(set_chart_value(merger, "Chart", "s", "c", 1), ReportError::CantOpenTemplate,
                    "setChartValue before load()");
    FK_EXPECT_ERROR(set_chart_series_name(merger, "Chart", "a", "b"), ReportError::CantOpenTemplate,
                    "setChartSeriesName before load()");
    FK_EXPECT_ERROR(set_chart_title(merger, "Chart", "t"), ReportError::CantOpenTemplate, "setChartTitle before load()");
    FK_EXPECT_ERROR(set_chart_axis_title(merger, "Chart", ChartAxis::Value, "t"), ReportError::CantOpenTemplate,
                    "setChartAxisTitle before load()");
    // Empty lists are passed on purpose: the missing load is reported first, ahead of any
    // complaint about the data.
    FK_EXPECT_ERROR(set_chart_data(merger, "Chart", {}, {}), ReportError::CantOpenTemplate, "setChartData before load()");
}

// Runs the same operations through IReportMerger and a real save, then judges the file on disk
// instead of the merger's inner state.
void TestCharts::mergerInterfaceRunsTheChartOperations()
{
    ChartSpec spec;
    const QString path = m_dir.filePath("interface.docx");
    write_package(reportPackage(&spec), path.toStdString());
    std::unique_ptr<IReportMerger> merger = make_docx_merger();
    FK_EXPECT_ERROR(merger->setChartTitle("Chart", "t"), ReportError::CantOpenTemplate, "setChartTitle before load()");
    QVERIFY(merger->load(path.toStdString()));
    merger->setChartTitle("Chart", "Title");
    merger->setChartAxisTitle("Chart", ChartAxis::Value, "Value");
    merger->setChartSeriesName("Chart", "Sales", "Revenue");
    // The calls build on one another: this one needs the new name from the line before, and the
    // later edit of Tax needs the series that setChartData brings in.
    merger->setChartValue("Chart", 0, "Revenue", "North", 8.5);
    merger->setChartData("Chart", {"a", "b"}, {{"Revenue", {1, 2}}, {"Costs", {3, 4}}, {"Tax", {5, 6}}});
    merger->setChartValue("Chart", 0, "Tax", "b", 60);

    const QString out = m_dir.filePath("interface-out.docx");
    merger->save(out.toStdString());
    FK_VERIFY_PACKAGE(out.toStdString());
    // Read back with the test's own zip reader, so the result does not depend on the merger's
    // loading code.
    const fktest::Parts saved = fktest::readZip(out.toStdString());
    const PartMap reloaded(saved.begin(), saved.end());
    const std::string mismatch = chartWorkbookMismatch(reloaded, kChart, kWorkbook);
    QVERIFY2(mismatch.empty(), mismatch.c_str());
    const pugi::xml_document chart = parsePart(reloaded, kChart);
    // Tax is the third series and b the second category, so the value 60 set last is at ser[3] and
    // idx 1, where setChartData had put 6.
    QCOMPARE(QString(chart.select_node("//c:ser[3]/c:val//c:pt[@idx='1']/c:v").node().text().get()), QStringLiteral("60"));
    QCOMPARE(QString(chart.select_node("//c:chart/c:title//a:t").node().text().get()), QStringLiteral("Title"));

    ChartSpec scatter;
    scatter.kind = ChartKind::Scatter;
    write_package(reportPackage(&scatter), path.toStdString());
    // The same merger loads a second package over the first. The scatter error that follows shows
    // that the new chart is in use, since the earlier one accepted setChartData.
    QVERIFY(merger->load(path.toStdString()));
    FK_EXPECT_ERROR_CONTAINS(merger->setChartData("Chart", {"a"}, {{"s", {1}}}), ReportError::NotImplemented,
                             "setChartData only supports cat/val shapes");
}

void TestCharts::numbersRoundTripWhateverTheLocale()
{
    // The locale takes ownership of the new facet, so it is not deleted here. A locale built this
    // way has no name, so the C library's own locale stays as it is and strtod below still expects
    // a point.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
    const struct
    {
        double value;
        const char *text;
    } cases[] = {{1.5, "1.5"}, {100, "100"}, {1234567, "1234567"}, {0.0001, "0.0001"}, {-2.5e-7, "-2.5e-07"},
                 {123456789.125, "123456789.125"}, {0.1 + 0.2, "0.30000000000000004"}, {1e21, "1e+21"}};
    for (const auto &c : cases) {
        const std::string text = format_chart_number(c.value);
        QCOMPARE(QString::fromStdString(text), QString::fromLatin1(c.text));
        // Compared exactly and without tolerance: the text must lead back to the very same double.
        QCOMPARE(std::strtod(text.c_str(), nullptr), c.value);
    }
    // The locale is global to the process, so the old one has to return before other code formats
    // numbers.
    std::locale::global(previous);
    FK_EXPECT_ERROR(format_chart_number(std::nan("")), ReportError::InvalidField,
                    "chart value must be a finite number (got nan)");
}

// Starts the tests with a core application and without a GUI, so no display is needed. The moc
// include after it supplies the meta-object code for the class, which has to follow the class
// definition because the class lives in this source file.
QTEST_GUILESS_MAIN(TestCharts)
#include "tst_charts.moc"
