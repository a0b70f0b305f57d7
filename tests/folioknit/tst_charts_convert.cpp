// A report with a picture and a chart, filled and converted by LibreOffice:
// the PDF shows both, and LibreOffice reads the rebuilt chart workbook.

#include "ChartEditor.h"
#include "ChartWorkbook.h"
#include "DocxMerger.h"
#include "ImagePlacement.h"

#include "MediaFixtures.h"
#include "PackageChecker.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using namespace folioknit;
using namespace folioknit::docx;
using namespace mediafixtures;

namespace {

// Fills a Word report with a picture and chart data, then checks what outside programs make of the
// result. One test saves it as PDF and reads that back with pdfimages and pdftotext; the other
// takes the chart workbook out of the package and has soffice turn it into CSV. run() serves the
// PDF tools: it returns their standard output, or a null string on a timeout or non-zero exit, so
// a failed tool shows up as missing text in the caller's checks. initTestCase() looks for the
// programs first.
QString run(const QString &program, const QStringList &arguments, int timeoutMs = 60000)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class TestChartsConvert : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pdfShowsPictureAndChart();
    void libreOfficeReadsTheRebuiltWorkbook();

private:
    QTemporaryDir m_dir;
    QString m_soffice;
};

void TestChartsConvert::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    // A skip in initTestCase() makes QtTest skip the whole class, so a machine without the tools
    // reports skipped tests, not failures.
    if (m_soffice.isEmpty())
        QSKIP("LibreOffice is not installed");
    if (QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty())
        QSKIP("poppler-utils are not installed");
}

void TestChartsConvert::pdfShowsPictureAndChart()
{
    ChartSpec spec;
    auto merger = loadPackage(m_dir, reportPackage(&spec));
    const QString picture = writeFile(m_dir.path(), "sample.jpg", encodeImage(patternImage(320, 200), "JPEG", 90));
    set_image(*merger, "Picture", picture.toStdString(), ImageSize{0, 0, 300, 0});
    set_chart_data(*merger, "Chart", {"Alderney", "Brecqhou", "Carteret"},
                   {{"Porosity", {12.5, 7, 3.25}}, {"Hardness", {4, 5, 6}}});
    set_chart_title(*merger, "Chart", "Grain survey");

    const QString pdf = m_dir.filePath("report.pdf");
    merger->save(pdf.toStdString());
    QVERIFY(QFileInfo(pdf).size() > 0);

    // One raster picture: ours. The chart is drawn as vector graphics.
    const QStringList images = run("pdfimages", {"-list", pdf}).split('\n', Qt::SkipEmptyParts);
    QVERIFY2(images.size() >= 3, qPrintable(images.join('\n'))); // two header lines, then the pictures
    QVERIFY2(images.mid(2).join('\n').contains(QLatin1String("image")), qPrintable(images.join('\n')));

    // The final "-" sends the text to standard output, where run() collects it, instead of to a
    // file beside the PDF.
    const QString text = run("pdftotext", {"-layout", pdf, "-"});
    for (const char *expected : {"Measurement report", "Grain survey", "Alderney", "Brecqhou", "Carteret"})
        QVERIFY2(text.contains(QLatin1String(expected)), qPrintable(QStringLiteral("%1 missing in:\n%2").arg(expected, text)));
    QVERIFY(!text.contains(QLatin1String("placeholder")));
}

void TestChartsConvert::libreOfficeReadsTheRebuiltWorkbook()
{
    ChartSpec spec;
    // The space and the apostrophe make a sheet reference need quotes, with the apostrophe
    // doubled: 'Q1 ''24'!A1.
    spec.sheet = QStringLiteral("Q1 '24");
    auto merger = loadPackage(m_dir, reportPackage(&spec));
    set_chart_data(*merger, "Chart", {"a", "b", "c"}, {{"Mass", {1234567, 0.1, -2.5}}});
    // Overwrites one point of the data just set: 0.1 becomes 42.125, which is why the CSV below
    // has b,42.125.
    set_chart_value(*merger, "Chart", "Mass", "b", 42.125);

    QTemporaryDir work;
    QVERIFY(work.isValid());
    // The workbook's first sheet is "Other"; export the chart's sheet by
    // making it the only one LibreOffice has to look at.
    PartMap workbook;
    QVERIFY(read_package_bytes(merger->parts.at("word/embeddings/Microsoft_Excel_Worksheet.xlsx"), workbook));
    std::string &book = workbook["xl/workbook.xml"];
    const std::size_t other = book.find("<sheet name=\"Other\"");
    QVERIFY(other != std::string::npos);
    // The erased length runs from the start of the tag through its closing "/>", hence the + 2.
    book.erase(other, book.find("/>", other) + 2 - other);
    const QString xlsx = writeFile(work.path(), "data.xlsx", QByteArray::fromStdString(write_package_bytes(workbook)));

    // A profile of its own keeps this run apart from a LibreOffice the user may have open, which
    // could otherwise take over the command.
    const QString profile = QUrl::fromLocalFile(work.filePath("profile")).toString();
    QProcess soffice;
    soffice.start(m_soffice, {"-env:UserInstallation=" + profile, "--headless", "--convert-to", "csv", "--outdir",
                              work.path(), xlsx});
    QVERIFY(soffice.waitForFinished(180000));
    QFile csv(work.filePath("data.csv"));
    QVERIFY2(csv.open(QIODevice::ReadOnly), qPrintable(QString::fromUtf8(soffice.readAllStandardError())));
    const QString content = QString::fromUtf8(csv.readAll()).trimmed().replace("\r\n", "\n");
    // The header row's first cell is empty, so the first line starts with a comma.
    QCOMPARE(content, QStringLiteral(",Mass\na,1234567\nb,42.125\nc,-2.5"));
}

QTEST_GUILESS_MAIN(TestChartsConvert)
#include "tst_charts_convert.moc"
