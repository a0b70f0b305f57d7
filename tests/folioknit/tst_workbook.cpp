// setChartData and the embedded workbook: series cloned and removed, the
// formulas and caches of the chart, the rebuilt worksheet, sheet names that
// need quoting, stale calculation chains, and the order of failures.

#include "ChartEditor.h"
#include "ChartWorkbook.h"
#include "DocxMerger.h"
#include "ReportException.h"

#include "MediaFixtures.h"
#include "PackageChecker.h"
#include "TestSupport.h"

#include <QtTest>

#include <limits>

using namespace folioknit;
using namespace folioknit::docx;
using namespace mediafixtures;

// QTest::addColumn and QFETCH store the chart kind in the meta-type system, which in Qt 5 accepts
// an enum only once it is declared. The macro specialises a Qt template, so it has to stay at
// global scope and ahead of the first use.
Q_DECLARE_METATYPE(mediafixtures::ChartKind)

namespace {

// Both names are keys into the merger's part map and carry no leading slash, unlike the PartName
// values in [Content_Types].xml, such as '/xl/workbook.xml'.
const std::string kChart = "word/charts/chart1.xml";
const std::string kWorkbook = "word/embeddings/Microsoft_Excel_Worksheet.xlsx";

// Returns the text of the first match. With no match pugixml yields a null node whose text is
// empty, so a missing element shows up as a failed comparison with the expected string and not as
// a crash.
QString text(const pugi::xml_document &doc, const char *xpath)
{
    return QString::fromUtf8(doc.select_node(xpath).node().text().get());
}

// The workbook is a zip archive inside the outer package. It is unpacked again on each call, so a
// result taken before an edit does not show that edit. QVERIFY cannot be used here because it
// expands to a plain return, which a function returning a value does not allow; qFatal stops the
// run instead.
PartMap workbookOf(const DocxMerger &merger)
{
    PartMap workbook;
    if (!read_package_bytes(merger.parts.at(kWorkbook), workbook))
        qFatal("the embedded workbook is not a zip archive");
    return workbook;
}

// The main document lives in the merger as a parsed tree beside the part map. It is serialized
// over the map's entry here, so that the package check sees the current tree and not older bytes.
fktest::Parts snapshot(const DocxMerger &merger)
{
    fktest::Parts parts(merger.parts.begin(), merger.parts.end());
    parts["word/document.xml"] = serialize_document_part(merger.document);
    return parts;
}

} // namespace

// A macro and not a function, because QVERIFY2 returns from the function it stands in: this way a
// failure ends the calling test and is reported at its line. Three things are checked in turn:
// chart against workbook, the outer package, and the workbook as a package of its own. The first
// matters because a chart and a sheet can each be well formed and still disagree on a value.
#define VERIFY_CONSISTENT(merger)                                                                              \
    do {                                                                                                       \
        const std::string mismatch_ = chartWorkbookMismatch((merger).parts, kChart, kWorkbook);               \
        QVERIFY2(mismatch_.empty(), mismatch_.c_str());                                                        \
        const auto problems_ = fktest::checkPackage(snapshot(merger));                                         \
        QVERIFY2(problems_.empty(), fktest::joinProblems(problems_).c_str());                                  \
        PartMap workbook_;                                                                                     \
        QVERIFY(read_package_bytes((merger).parts.at(kWorkbook), workbook_));                                  \
        const auto wbProblems_ = fktest::checkPackage(fktest::Parts(workbook_.begin(), workbook_.end()));      \
        QVERIFY2(wbProblems_.empty(), fktest::joinProblems(wbProblems_).c_str());                              \
    } while (false)

// Qt Test runs the private slots in declaration order, and a slot ending in _data supplies the
// rows for the slot of the same name. The tests share only the temporary directory; if
// initTestCase fails, the others are not run.
class TestWorkbook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void columnLetters();
    void sheetNames_data();
    void sheetNames();
    void oneSeriesGivesExactFormulasCachesAndSheet();
    void seriesAreClonedAndRenumbered_data();
    void seriesAreClonedAndRenumbered();
    void quotedSheetNameStaysLinked();
    void numericCategoriesBecomeText();
    void staleCalculationChainIsDropped();
    void valuesKeepEveryDigitInBothPlaces();
    void singleEditsWriteTheirCellInOrder();
    void argumentErrorsChangeNothing_data();
    void argumentErrorsChangeNothing();
    void chartWithoutWorkbookIsUpdatedAlone();
    void workbookFailuresKeepTheNewChart_data();
    void workbookFailuresKeepTheNewChart();
    void noTemporaryFilesAreWritten();

private:
    // Builds and loads a new package on each call, so edits made in one test cannot reach the
    // next.
    std::unique_ptr<DocxMerger> load(const ChartSpec &spec) { return loadPackage(m_dir, reportPackage(&spec)); }
    QTemporaryDir m_dir;
};

void TestWorkbook::columnLetters()
{
    // Column names count in base 26 without a zero digit, so the tests sit where the length
    // changes: 26 one-letter names end at index 25, and 676 two-letter names end at 26 + 676 - 1 =
    // 701. Index 16383 is the last column of an .xlsx sheet: X, F, D give 24 * 676 + 6 * 26 + 4 =
    // 16384, counted from one.
    const std::pair<std::size_t, const char *> cases[] = {{0, "A"},   {25, "Z"},   {26, "AA"},   {27, "AB"},
                                                          {701, "ZZ"}, {702, "AAA"}, {16383, "XFD"}};
    for (const auto &[index, letters] : cases)
        QCOMPARE(QString::fromStdString(column_letters(index)), QString::fromLatin1(letters));
}

void TestWorkbook::sheetNames_data()
{
    // Each row serves two directions: the formula is parsed into the bare sheet name, and that
    // name is quoted again. Inside quotes a doubled apostrophe stands for one, so Q1 '24 becomes
    // 'Q1 ''24'.
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("quoted");

    QTest::newRow("plain") << "Sheet1!$A$2:$A$4" << "Sheet1" << "Sheet1";
    QTest::newRow("quoted with inner quote") << "'Q1 ''24'!$A$2:$A$5" << "Q1 '24" << "'Q1 ''24'";
    QTest::newRow("blank") << "'My data'!$B$1" << "My data" << "'My data'";
    // Letters and digits alone do not make a name plain. AB12 could be read as a cell address, and
    // R2C3 as one in the row-and-column notation, so both must keep their quotes in a formula.
    QTest::newRow("cell-like A1") << "'AB12'!$A$1" << "AB12" << "'AB12'";
    QTest::newRow("cell-like R1C1") << "'R2C3'!$A$1" << "R2C3" << "'R2C3'";
    QTest::newRow("leading digit") << "'2024'!$A$1" << "2024" << "'2024'";
    QTest::newRow("non-ASCII") << "'Données'!$A$1" << "Données" << "'Données'";
    QTest::newRow("underscore and dot") << "data_2024.v2!$A$1" << "data_2024.v2" << "data_2024.v2";
    // A reference without an exclamation mark names no sheet and gives an empty string. The round
    // trip in the test is skipped for this row.
    QTest::newRow("no sheet") << "$A$2:$A$4" << "" << "''";
}

void TestWorkbook::sheetNames()
{
    QFETCH(QString, formula);
    QFETCH(QString, sheet);
    QFETCH(QString, quoted);
    QCOMPARE(QString::fromStdString(sheet_name_from_ref(formula.toStdString())), sheet);
    QCOMPARE(QString::fromStdString(quote_sheet_name(sheet.toStdString())), quoted);
    if (!sheet.isEmpty()) // what is written reads back as the same name
        QCOMPARE(QString::fromStdString(sheet_name_from_ref(quote_sheet_name(sheet.toStdString()) + "!$A$1")), sheet);
}

void TestWorkbook::oneSeriesGivesExactFormulasCachesAndSheet()
{
    auto merger = load(ChartSpec{});
    // Row 1 holds the series names and column A the categories. Three categories therefore fill A2
    // to A4, and the only series takes B1 for its name and B2 to B4 for its values, which is what
    // the formulas below spell out.
    set_chart_data(*merger, "Chart", {"A", "B", "C"}, {{"S1", {1, 2.5, 3}}});

    const pugi::xml_document chart = parsePart(merger->parts, kChart);
    QCOMPARE(int(chart.select_nodes("//c:ser").size()), 1);
    QCOMPARE(text(chart, "//c:ser/c:cat/c:strRef/c:f"), QStringLiteral("Sheet1!$A$2:$A$4"));
    QCOMPARE(text(chart, "//c:ser/c:tx/c:strRef/c:f"), QStringLiteral("Sheet1!$B$1"));
    QCOMPARE(text(chart, "//c:ser/c:val/c:numRef/c:f"), QStringLiteral("Sheet1!$B$2:$B$4"));
    QCOMPARE(text(chart, "//c:ser/c:tx//c:v"), QStringLiteral("S1"));
    QCOMPARE(text(chart, "//c:ser/c:val//c:formatCode"), QStringLiteral("0.0")); // the template's
    QCOMPARE(text(chart, "//c:ser/c:val//c:pt[@idx='1']/c:v"), QStringLiteral("2.5"));
    QCOMPARE(text(chart, "//c:ser/c:cat//c:pt[@idx='2']/c:v"), QStringLiteral("C"));

    const PartMap workbook = workbookOf(*merger);
    const pugi::xml_document sheet = parsePart(workbook, "xl/worksheets/sheet1.xml");
    // Three categories plus the header row make four rows, and one series plus the category column
    // make two columns. The range starts at A1 even though the expected cells below have no entry
    // for that corner.
    QCOMPARE(QString(sheet.child("worksheet").child("dimension").attribute("ref").value()), QStringLiteral("A1:B4"));
    const auto cells = sheetCells(workbook, "Sheet1");
    // The whole map is compared, so a cell left over from the template's other series, in column C
    // for instance, fails the test just as a wrong value does.
    const std::map<std::string, std::string> expected = {{"B1", "S1"}, {"A2", "A"}, {"B2", "1"}, {"A3", "B"},
                                                         {"B3", "2.5"}, {"A4", "C"}, {"B4", "3"}};
    QVERIFY(cells == expected);
    QVERIFY(!sheet.select_node("//c[@r='B2']/@t")); // numbers carry no type
    // The other sheet and the shared strings stay as they were.
    QVERIFY(workbook.count("xl/worksheets/sheet0.xml"));
    QVERIFY(workbook.count("xl/sharedStrings.xml"));
    VERIFY_CONSISTENT(*merger);
}

void TestWorkbook::seriesAreClonedAndRenumbered_data()
{
    QTest::addColumn<ChartKind>("kind");
    QTest::addColumn<int>("count");
    // Only the first element names std::pair. It fixes the element type as chart kind and const
    // char pointer, which the braced elements after it are converted to. Three kinds times four
    // counts give twelve rows.
    for (auto [kind, name] : {std::pair{ChartKind::Bar, "bar"}, {ChartKind::Line, "line"}, {ChartKind::Pie, "pie"}}) {
        for (int count : {1, 2, 5, 27})
            QTest::addRow("%s, %d series", name, count) << kind << count;
    }
}

void TestWorkbook::seriesAreClonedAndRenumbered()
{
    QFETCH(ChartKind, kind);
    QFETCH(int, count);
    ChartSpec spec;
    spec.kind = kind;
    auto merger = load(spec);

    std::vector<ChartSeries> series;
    // The values depend on the series number, so that a column swapped with its neighbour is
    // noticed: series 3 holds 3, 3.5 and -3, series 4 holds 4, 4.5 and -4.
    for (int i = 0; i < count; ++i)
        series.push_back({"Series " + std::to_string(i), {double(i), i + 0.5, -double(i)}});
    set_chart_data(*merger, "Chart", {"x", "y", "z"}, series);

    const pugi::xml_document chart = parsePart(merger->parts, kChart);
    const pugi::xpath_node_set sers = chart.select_nodes("//c:ser");
    QCOMPARE(int(sers.size()), count);
    int i = 0;
    // A cloned series starts with the numbers of the one it was copied from, so idx and order must
    // both be rewritten to the position, counted from 0. Point overrides (c:dPt) have to go, since
    // they belong to single points of the template's data.
    for (const pugi::xpath_node &ser : sers) {
        QCOMPARE(ser.node().child("c:idx").attribute("val").as_int(), i);
        QCOMPARE(ser.node().child("c:order").attribute("val").as_int(), i);
        QVERIFY(!ser.node().child("c:dPt"));
        QVERIFY(ser.node().child("c:spPr")); // the template's look is kept
        ++i;
    }
    // Series i lies in column i + 1, because column A holds the categories. The last of 27 series
    // has i = 26, so it lands at index 27, which is AB, and its three values fill rows 2 to 4.
    if (count == 27)
        QCOMPARE(QString(sers[26].node().select_node("c:val/c:numRef/c:f").node().text().get()),
                 QStringLiteral("Sheet1!$AB$2:$AB$4"));
    VERIFY_CONSISTENT(*merger);
}

void TestWorkbook::quotedSheetNameStaysLinked()
{
    ChartSpec spec;
    spec.sheet = QStringLiteral("Q1 '24");
    auto merger = load(spec);
    set_chart_data(*merger, "Chart", {"a", "b"}, {{"s", {1, 2}}, {"t", {3, 4}}});
    const pugi::xml_document chart = parsePart(merger->parts, kChart);
    // The second series uses column C, and two categories end at row 3. The formula needs the
    // quoted form of the sheet name, while the cell lookup below takes the bare name; C3 is the
    // second series at the second category, hence 4.
    QCOMPARE(text(chart, "//c:ser[2]/c:val/c:numRef/c:f"), QStringLiteral("'Q1 ''24'!$C$2:$C$3"));
    const auto cells = sheetCells(workbookOf(*merger), "Q1 '24");
    QCOMPARE(QString::fromStdString(cells.at("C3")), QStringLiteral("4"));
    VERIFY_CONSISTENT(*merger);
}

void TestWorkbook::numericCategoriesBecomeText()
{
    auto merger = load(ChartSpec{});
    pugi::xml_document chart = parsePart(merger->parts, kChart);
    // Gives the template numeric categories by replacing the string reference with a number
    // reference. Every series is changed, so the outcome does not depend on which of them is kept
    // or cloned.
    for (const pugi::xpath_node &cat : chart.select_nodes("//c:cat")) {
        pugi::xml_node c = cat.node();
        c.remove_child("c:strRef");
        pugi::xml_node numRef = c.append_child("c:numRef");
        numRef.append_child("c:f").text().set("Sheet1!$A$2:$A$4");
        numRef.append_child("c:numCache").append_child("c:ptCount").append_attribute("val").set_value(3);
    }
    // The merger stores the chart as bytes, so the changed tree must be serialized back before the
    // edit; otherwise set_chart_data would still find the string references.
    merger->parts[kChart] = serialize_part(chart);
    set_chart_data(*merger, "Chart", {"2022", "2023"}, {{"s", {1, 2}}});
    chart = parsePart(merger->parts, kChart);
    // The number reference must be gone and not merely joined by a string reference. The range
    // also shrinks from three rows to two, A2 to A3, along with the new category list.
    QVERIFY(!chart.select_node("//c:cat/c:numRef"));
    QCOMPARE(text(chart, "//c:cat/c:strRef/c:f"), QStringLiteral("Sheet1!$A$2:$A$3"));
    QCOMPARE(text(chart, "//c:cat/c:strRef/c:strCache/c:pt[@idx='1']/c:v"), QStringLiteral("2023"));
    VERIFY_CONSISTENT(*merger);
}

void TestWorkbook::staleCalculationChainIsDropped()
{
    auto merger = load(ChartSpec{});
    set_chart_data(*merger, "Chart", {"a"}, {{"s", {1}}});
    const PartMap workbook = workbookOf(*merger);
    // A calculation chain lists the cells that hold formulas, and Excel may report a damaged file
    // when it names a cell without one. Dropping it takes three steps: the part, its relationship
    // and its content type override. The two positive checks make sure that the neighbouring
    // entries survive.
    QVERIFY(!workbook.count("xl/calcChain.xml"));
    const pugi::xml_document rels = parsePart(workbook, "xl/_rels/workbook.xml.rels");
    QVERIFY(!rels.select_node("//Relationship[@Target='calcChain.xml']"));
    QVERIFY(rels.select_node("//Relationship[@Target='sharedStrings.xml']"));
    const pugi::xml_document types = parsePart(workbook, "[Content_Types].xml");
    QVERIFY(!types.select_node("//Override[@PartName='/xl/calcChain.xml']"));
    QVERIFY(types.select_node("//Override[@PartName='/xl/workbook.xml']"));
}

void TestWorkbook::valuesKeepEveryDigitInBothPlaces()
{
    auto merger = load(ChartSpec{});
    // Each value strains number formatting in its own way: 1234567 has more than the six digits a
    // default stream prints, 0.1 has no exact binary form, 1e-7 invites an exponent, and
    // 123456789.123 needs twelve digits.
    const std::vector<double> values = {1234567, 0.1, 1e-7, 123456789.123, -0.0};
    set_chart_data(*merger, "Chart", {"a", "b", "c", "d", "e"}, {{"s", values}});
    const pugi::xml_document chart = parsePart(merger->parts, kChart);
    QCOMPARE(text(chart, "//c:val//c:pt[@idx='0']/c:v"), QStringLiteral("1234567"));
    const auto cells = sheetCells(workbookOf(*merger), "Sheet1");
    // Row 1 is the header, so value k is read from row k + 2: the first from B2, the fifth from
    // B6.
    for (std::size_t k = 0; k < values.size(); ++k)
        QCOMPARE(std::strtod(cells.at("B" + std::to_string(k + 2)).c_str(), nullptr), values[k]);
    VERIFY_CONSISTENT(*merger);
}

void TestWorkbook::singleEditsWriteTheirCellInOrder()
{
    // The template's sheet lacks row 3 and holds a formula in C4: the edits
    // create the row between its neighbours and replace the formula by the value.
    PartMap parts = reportPackage(std::make_unique<ChartSpec>().get());
    PartMap workbook;
    QVERIFY(read_package_bytes(parts["word/embeddings/Microsoft_Excel_Worksheet.xlsx"], workbook));
    pugi::xml_document sheet = parsePart(workbook, "xl/worksheets/sheet1.xml");
    pugi::xml_node row3 = sheet.select_node("//row[@r='3']").node();
    row3.parent().remove_child(row3);
    pugi::xml_node c4 = sheet.select_node("//c[@r='C4']").node();
    // The formula goes in front of the cell's value because the worksheet schema wants f before v.
    // Cell formulas are stored without the leading equals sign.
    c4.prepend_child("f").text().set("C2*2");
    workbook["xl/worksheets/sheet1.xml"] = serialize_part(sheet);
    // The workbook must be packed again and put back into the outer package before loading, as the
    // unpacked map is a separate copy.
    parts["word/embeddings/Microsoft_Excel_Worksheet.xlsx"] = write_package_bytes(workbook);
    auto merger = loadPackage(m_dir, parts);

    // The order of these edits matters. Costs/South creates row 3 with C3 alone, so the later
    // Revenue/South has to insert B3 in front of it. The last edit also finds its series by the
    // new name, which works only if the rename reached the chart.
    set_chart_value(*merger, "Chart", "Costs", "South", 55);
    set_chart_value(*merger, "Chart", "Costs", "West", 66);
    set_chart_series_name(*merger, "Chart", "Sales", "Revenue");
    set_chart_value(*merger, "Chart", "Revenue", "South", 22);

    const PartMap after = workbookOf(*merger);
    sheet = parsePart(after, "xl/worksheets/sheet1.xml");
    QStringList rows;
    for (const pugi::xpath_node &row : sheet.select_nodes("//row"))
        rows << QString::fromUtf8(row.node().attribute("r").value());
    // Rows must ascend in a worksheet, and so must the cells within a row. Appending the new row 3
    // at the end would give 1, 2, 4, 3 here.
    QCOMPARE(rows, QStringList({"1", "2", "3", "4"}));
    QStringList row3Cells;
    for (pugi::xml_node c : sheet.select_node("//row[@r='3']").node().children("c"))
        row3Cells << QString::fromUtf8(c.attribute("r").value());
    QCOMPARE(row3Cells, QStringList({"B3", "C3"}));
    // A formula left beside the new value could be recalculated and replace the 66 with its own
    // result.
    QVERIFY(!sheet.select_node("//c[@r='C4']/f"));
    QCOMPARE(QString(sheet.select_node("//c[@r='C4']/v").node().text().get()), QStringLiteral("66"));
    QVERIFY(!after.count("xl/calcChain.xml"));
    // A, the category column, lost its row 3 in the template: only the
    // edited series' cells are written, so compare those.
    const auto cells = sheetCells(after, "Sheet1");
    QCOMPARE(QString::fromStdString(cells.at("B1")), QStringLiteral("Revenue"));
    QCOMPARE(QString::fromStdString(cells.at("B3")), QStringLiteral("22"));
    QCOMPARE(QString::fromStdString(cells.at("C3")), QStringLiteral("55"));
    QVERIFY(fktest::checkPackage(fktest::Parts(after.begin(), after.end())).empty());
}

void TestWorkbook::argumentErrorsChangeNothing_data()
{
    QTest::addColumn<QStringList>("categories");
    QTest::addColumn<QList<double>>("first");
    QTest::addColumn<QList<double>>("second");
    // A flag of its own, because two empty value lists still mean two series that have no values,
    // which is a different case from passing no series at all.
    QTest::addColumn<bool>("noSeries");
    QTest::addColumn<ReportError>("code");
    QTest::addColumn<QString>("message");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Both series are empty too, so their lengths agree with the zero categories and only the
    // check on the categories can fail.
    QTest::newRow("no categories") << QStringList{} << QList<double>{} << QList<double>{} << false
                                   << ReportError::InvalidField << "setChartData: categories must not be empty";
    QTest::newRow("no series") << QStringList{"a"} << QList<double>{} << QList<double>{} << true
                               << ReportError::InvalidField << "setChartData: series must not be empty";
    QTest::newRow("short series") << QStringList{"a", "b"} << QList<double>{1, 2} << QList<double>{1}
                                  << false << ReportError::InvalidField
                                  << "setChartData: series 'second' has 1 value(s), expected 2 (one per category)";
    QTest::newRow("nan") << QStringList{"a", "b"} << QList<double>{1, nan} << QList<double>{1, 2} << false
                         << ReportError::InvalidField
                         << "setChartData: series 'first' has a value that is not a finite number (nan) at category 'b'";
    QTest::newRow("infinity") << QStringList{"a"} << QList<double>{1} << QList<double>{inf} << false
                              << ReportError::InvalidField
                              << "setChartData: series 'second' has a value that is not a finite number (inf) at category 'a'";
    // XML 1.0 cannot hold the character U+0001, not even escaped, so such a category has to be
    // refused before anything is written.
    QTest::newRow("control character") << QStringList{"a\x01"} << QList<double>{1} << QList<double>{2} << false
                                       << ReportError::InvalidField << "category";
}

void TestWorkbook::argumentErrorsChangeNothing()
{
    QFETCH(QStringList, categories);
    QFETCH(QList<double>, first);
    QFETCH(QList<double>, second);
    QFETCH(bool, noSeries);
    QFETCH(ReportError, code);
    QFETCH(QString, message);

    auto merger = load(ChartSpec{});
    // A full copy of the parts, compared after the error. It holds only if all arguments are
    // checked before the first part is touched, even when the fault lies in the last series.
    const PartMap before = merger->parts;
    std::vector<std::string> cats;
    for (const QString &c : categories)
        cats.push_back(c.toStdString());
    std::vector<ChartSeries> series;
    if (!noSeries) {
        series.push_back({"first", std::vector<double>(first.begin(), first.end())});
        series.push_back({"second", std::vector<double>(second.begin(), second.end())});
    }
    FK_EXPECT_ERROR_CONTAINS(set_chart_data(*merger, "Chart", cats, series), code, message.toStdString());
    QVERIFY(merger->parts == before);
}

void TestWorkbook::chartWithoutWorkbookIsUpdatedAlone()
{
    ChartSpec spec;
    spec.withWorkbook = false;
    auto merger = load(spec);
    const PartMap before = merger->parts;
    set_chart_data(*merger, "Chart", {"a"}, {{"s", {7}}});
    // Everything but the chart must be byte for byte the same. A part that was not there before
    // makes at() throw, so an added workbook would fail the test too.
    for (const auto &entry : merger->parts) {
        if (entry.first != kChart)
            QVERIFY2(before.at(entry.first) == entry.second, entry.first.c_str());
    }
    QCOMPARE(text(parsePart(merger->parts, kChart), "//c:val//c:pt/c:v"), QStringLiteral("7"));
}

void TestWorkbook::workbookFailuresKeepTheNewChart_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("message");
    QTest::newRow("workbook part missing")
        << "missing" << "chart references embedded workbook not in archive: word/embeddings/Microsoft_Excel_Worksheet.xlsx";
    QTest::newRow("workbook not a zip") << "not zip" << "embedded workbook is not a valid .xlsx (zip_open failed)";
    QTest::newRow("workbook without sheets")
        << "no sheets" << "embedded workbook 'word/embeddings/Microsoft_Excel_Worksheet.xlsx' has no worksheet part";
}

void TestWorkbook::workbookFailuresKeepTheNewChart()
{
    QFETCH(QString, damage);
    QFETCH(QString, message);
    // The temporary ChartSpec lives until the end of the full statement, so the pointer is valid
    // throughout the call to reportPackage.
    PartMap parts = reportPackage(std::make_unique<ChartSpec>().get());
    if (damage == "missing") {
        parts.erase(kWorkbook);
    } else if (damage == "not zip") {
        parts[kWorkbook] = "not a zip archive";
    } else {
        PartMap workbook;
        QVERIFY(read_package_bytes(parts[kWorkbook], workbook));
        // What is left is still a readable zip archive, so the edit gets past opening it and fails
        // only when it looks for a worksheet.
        workbook.erase("xl/worksheets/sheet0.xml");
        workbook.erase("xl/worksheets/sheet1.xml");
        workbook.erase("xl/workbook.xml");
        parts[kWorkbook] = write_package_bytes(workbook);
    }
    // Loading accepts the damaged workbook; the error comes only with the edit that needs it.
    auto merger = loadPackage(m_dir, parts);
    const std::string workbookBefore = damage == "missing" ? std::string() : merger->parts.at(kWorkbook);
    FK_EXPECT_ERROR(set_chart_data(*merger, "Chart", {"a"}, {{"s", {7}}}), ReportError::CantCopyDocxTemplate,
                    message.toStdString());
    // The chart is updated before the workbook is handled, and the error does not take that back:
    // the new value 7 stays while the workbook keeps its old bytes.
    QCOMPARE(text(parsePart(merger->parts, kChart), "//c:val//c:pt/c:v"), QStringLiteral("7"));
    if (damage != "missing")
        QVERIFY(merger->parts.at(kWorkbook) == workbookBefore);
}

void TestWorkbook::noTemporaryFilesAreWritten()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    // Loaded before TMPDIR is switched, so that whatever loading writes is not counted against the
    // edits.
    auto merger = load(ChartSpec{});
    {
        fktest::ScopedEnv env("TMPDIR", QFile::encodeName(tmp.path()).constData());
        set_chart_data(*merger, "Chart", {"a", "b"}, {{"s", {1, 2}}});
        set_chart_value(*merger, "Chart", "s", "b", 5);
        // Two values for one category are refused, which covers the error path as well. The final
        // consistency check then sees the state left by the two edits that succeeded.
        FK_EXPECT_ERROR_CONTAINS(set_chart_data(*merger, "Chart", {"a"}, {{"s", {1, 2}}}), ReportError::InvalidField,
                                 "expected 1");
    }
    // Hidden is needed to list dot files, and NoDotAndDotDot to leave out the two entries that an
    // empty directory has anyway.
    QVERIFY(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    VERIFY_CONSISTENT(*merger);
}

QTEST_GUILESS_MAIN(TestWorkbook)
#include "tst_workbook.moc"
