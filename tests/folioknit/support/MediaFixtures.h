#pragma once

// Fixtures of the image and chart tests: pictures generated in code, a small
// DOCX package with a picture paragraph and a chart with its embedded
// workbook, and a check that a chart's formulas and caches agree with the
// cells of its workbook.

#include "DocxFixture.h"
#include "DocxMerger.h"
#include "DocxPackage.h"

#include <QByteArray>
#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <pugixml.hpp>
#include <tiffio.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <map>
#include <string>
#include <vector>

namespace mediafixtures {

using folioknit::docx::PartMap;

// An asymmetric pattern: the top eight rows red, the left eight columns
// (below them) blue, the rest green. A flipped or mirrored decode moves the
// red and blue bands; eight pixels match the JPEG blocks, so that the test
// tolerance can stay small.
inline QColor patternColor(int x, int y)
{
    if (y < 8)
        return QColor(255, 0, 0);
    if (x < 8)
        return QColor(0, 0, 255);
    return QColor(0, 160, 0);
}

inline QImage patternImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, patternColor(x, y));
    return image;
}

inline QByteArray encodeImage(const QImage &image, const char *format, int quality = 100)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format, quality))
        qFatal("cannot encode a %s fixture", format);
    return bytes;
}

// A TIFF of the pattern, written by libtiff: 8 or 16 bits per sample, RGB.
inline QByteArray makeTiff(const QString &folder, int width, int height, int bits, int rowsPerStrip = 1)
{
    const QString path = folder + QStringLiteral("/fixture-%1-%2x%3.tif").arg(bits).arg(width).arg(height);
    TIFF *tif = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!tif)
        qFatal("cannot create a TIFF fixture");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, std::uint32_t(width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, std::uint32_t(height));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, std::uint32_t(rowsPerStrip));
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    const int bytesPerSample = bits / 8;
    std::vector<unsigned char> row(std::size_t(width) * 3 * bytesPerSample);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const QColor c = patternColor(x, y);
            const int rgb[3] = {c.red(), c.green(), c.blue()};
            for (int s = 0; s < 3; ++s) {
                const std::size_t at = (std::size_t(x) * 3 + s) * bytesPerSample;
                if (bits == 16) {
                    const std::uint16_t v = std::uint16_t(rgb[s] * 257);
                    std::memcpy(&row[at], &v, 2);
                } else {
                    row[at] = static_cast<unsigned char>(rgb[s]);
                }
            }
        }
        if (TIFFWriteScanline(tif, row.data(), std::uint32_t(y), 0) < 0)
            qFatal("cannot write a TIFF fixture");
    }
    TIFFClose(tif);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// The smallest GIF: a 1x1 picture.
inline QByteArray makeGif()
{
    static const unsigned char gif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00,
                                        0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04, 0x01, 0x00,
                                        0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00,
                                        0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
    return QByteArray(reinterpret_cast<const char *>(gif), sizeof gif);
}

inline QString writeFile(const QString &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = folder + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

inline std::string toStd(const QByteArray &bytes)
{
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

// --- the DOCX fixture --------------------------------------------------------------

enum class ChartKind { Bar, Line, Pie, Scatter, BarAndScatter };

struct ChartSpec
{
    ChartKind kind = ChartKind::Bar;
    QString sheet = QStringLiteral("Sheet1");
    bool withWorkbook = true;
    bool withTitle = false;
};

inline const char *kContentTypesHead =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)";

inline std::string quotedSheet(const QString &sheet)
{
    bool plain = !sheet.isEmpty() && sheet.at(0).isLetter();
    for (QChar c : sheet)
        plain = plain && (c.isLetterOrNumber() && c.unicode() < 128);
    if (plain)
        return sheet.toStdString();
    QString quoted = sheet;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return ("'" + quoted + "'").toStdString();
}

// One series of the template chart: its column, name, categories and values.
inline std::string seriesXml(int index, const std::string &sheet, const char *column, const char *name,
                             const std::vector<std::string> &values, bool withDataPoint)
{
    std::string x = "<c:ser><c:idx val=\"" + std::to_string(index) + "\"/><c:order val=\"" + std::to_string(index)
            + "\"/>";
    x += "<c:tx><c:strRef><c:f>" + fktest::xmlEscape(sheet) + "!$" + column + "$1</c:f><c:strCache><c:ptCount val=\"1\"/>"
            "<c:pt idx=\"0\"><c:v>" + name + "</c:v></c:pt></c:strCache></c:strRef></c:tx>";
    x += "<c:spPr><a:solidFill><a:srgbClr val=\"4472C4\"/></a:solidFill></c:spPr>";
    if (withDataPoint)
        x += "<c:dPt><c:idx val=\"1\"/><c:bubble3D val=\"0\"/></c:dPt>";
    x += "<c:cat><c:strRef><c:f>" + fktest::xmlEscape(sheet) + "!$A$2:$A$4</c:f><c:strCache><c:ptCount val=\"3\"/>"
         "<c:pt idx=\"0\"><c:v>North</c:v></c:pt><c:pt idx=\"1\"><c:v>South</c:v></c:pt>"
         "<c:pt idx=\"2\"><c:v>West</c:v></c:pt></c:strCache></c:strRef></c:cat>";
    x += "<c:val><c:numRef><c:f>" + fktest::xmlEscape(sheet) + "!$" + column + "$2:$" + column + "$4</c:f>"
         "<c:numCache><c:formatCode>0.0</c:formatCode><c:ptCount val=\"3\"/>";
    for (std::size_t k = 0; k < values.size(); ++k)
        x += "<c:pt idx=\"" + std::to_string(k) + "\"><c:v>" + values[k] + "</c:v></c:pt>";
    x += "</c:numCache></c:numRef></c:val></c:ser>";
    return x;
}

inline std::string axesXml()
{
    return R"(<c:catAx><c:axId val="11"/><c:scaling><c:orientation val="minMax"/></c:scaling><c:delete val="0"/>)"
           R"(<c:axPos val="b"/><c:numFmt formatCode="General" sourceLinked="1"/><c:majorTickMark val="out"/>)"
           R"(<c:minorTickMark val="none"/><c:tickLblPos val="nextTo"/><c:crossAx val="12"/>)"
           R"(<c:crosses val="autoZero"/><c:auto val="1"/><c:lblAlgn val="ctr"/><c:lblOffset val="100"/></c:catAx>)"
           R"(<c:valAx><c:axId val="12"/><c:scaling><c:orientation val="minMax"/></c:scaling><c:delete val="0"/>)"
           R"(<c:axPos val="l"/><c:majorGridlines/><c:numFmt formatCode="General" sourceLinked="1"/>)"
           R"(<c:majorTickMark val="out"/><c:minorTickMark val="none"/><c:tickLblPos val="nextTo"/>)"
           R"(<c:crossAx val="11"/><c:crosses val="autoZero"/><c:crossBetween val="between"/></c:valAx>)";
}

inline std::string chartXml(const ChartSpec &spec)
{
    const std::string sheet = quotedSheet(spec.sheet);
    const std::string series = seriesXml(0, sheet, "B", "Sales", {"1", "2", "3"}, true)
            + seriesXml(1, sheet, "C", "Costs", {"4", "5", "6"}, false);
    std::string plot;
    switch (spec.kind) {
    case ChartKind::Bar:
        plot = "<c:barChart><c:barDir val=\"col\"/><c:grouping val=\"clustered\"/><c:varyColors val=\"0\"/>" + series
                + "<c:axId val=\"11\"/><c:axId val=\"12\"/></c:barChart>" + axesXml();
        break;
    case ChartKind::Line:
        plot = "<c:lineChart><c:grouping val=\"standard\"/><c:varyColors val=\"0\"/>" + series
                + "<c:marker val=\"1\"/><c:axId val=\"11\"/><c:axId val=\"12\"/></c:lineChart>" + axesXml();
        break;
    case ChartKind::Pie:
        plot = "<c:pieChart><c:varyColors val=\"1\"/>" + seriesXml(0, sheet, "B", "Sales", {"1", "2", "3"}, true)
                + "<c:firstSliceAng val=\"0\"/></c:pieChart>";
        break;
    case ChartKind::Scatter:
    case ChartKind::BarAndScatter: {
        std::string scatter = "<c:scatterChart><c:scatterStyle val=\"lineMarker\"/><c:varyColors val=\"0\"/>"
                              "<c:ser><c:idx val=\"5\"/><c:order val=\"5\"/><c:tx><c:v>Points</c:v></c:tx>"
                              "<c:xVal><c:numLit><c:ptCount val=\"1\"/><c:pt idx=\"0\"><c:v>1</c:v></c:pt>"
                              "</c:numLit></c:xVal><c:yVal><c:numLit><c:ptCount val=\"1\"/><c:pt idx=\"0\">"
                              "<c:v>2</c:v></c:pt></c:numLit></c:yVal></c:ser>"
                              "<c:axId val=\"11\"/><c:axId val=\"12\"/></c:scatterChart>";
        if (spec.kind == ChartKind::BarAndScatter)
            plot = "<c:barChart><c:barDir val=\"col\"/><c:grouping val=\"clustered\"/><c:varyColors val=\"0\"/>"
                    + series + "<c:axId val=\"11\"/><c:axId val=\"12\"/></c:barChart>";
        plot += scatter + axesXml();
        break;
    }
    }
    std::string x = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                    R"(<c:chartSpace xmlns:c="http://schemas.openxmlformats.org/drawingml/2006/chart" )"
                    R"(xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" )"
                    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
                    R"(<c:roundedCorners val="0"/><c:chart>)";
    if (spec.withTitle)
        x += R"(<c:title><c:tx><c:rich><a:bodyPr/><a:lstStyle/><a:p><a:r><a:rPr lang="en-US" b="1">)"
             R"(<a:solidFill><a:srgbClr val="FF0000"/></a:solidFill></a:rPr><a:t>Old</a:t></a:r>)"
             R"(<a:r><a:t> title</a:t></a:r></a:p></c:rich></c:tx><c:overlay val="0"/></c:title>)";
    x += "<c:autoTitleDeleted val=\"1\"/><c:plotArea><c:layout/>" + plot
            + "</c:plotArea><c:plotVisOnly val=\"1\"/></c:chart>";
    if (spec.withWorkbook)
        x += "<c:externalData r:id=\"rId1\"><c:autoUpdate val=\"0\"/></c:externalData>";
    x += "</c:chartSpace>";
    return x;
}

// The workbook behind the chart: names as shared strings, a formula cell in
// D2 with its calculation chain, as office applications write them.
inline std::string workbookBytes(const QString &sheetName)
{
    PartMap wb;
    wb["[Content_Types].xml"] =
        std::string(kContentTypesHead)
        + R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
          R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
          R"(<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>)"
          R"(<Override PartName="/xl/calcChain.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/>)"
          R"(</Types>)";
    wb["_rels/.rels"] =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)";
    wb["xl/workbook.xml"] =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
        R"(<sheets><sheet name="Other" sheetId="2" r:id="rId9"/><sheet name=")"
        + fktest::xmlEscape(sheetName.toStdString()) + R"(" sheetId="1" r:id="rId1"/></sheets></workbook>)";
    wb["xl/_rels/workbook.xml.rels"] =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
        R"(<Relationship Id="rId9" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet0.xml"/>)"
        R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>)"
        R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain" Target="calcChain.xml"/></Relationships>)";
    wb["xl/sharedStrings.xml"] =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="5" uniqueCount="5">)"
        R"(<si><t>Sales</t></si><si><t>Costs</t></si><si><t>North</t></si><si><t>South</t></si><si><t>West</t></si></sst>)";
    const auto row = [](int r, int cat, const char *b, const char *c) {
        return "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) + "\" t=\"s\"><v>"
                + std::to_string(cat) + "</v></c><c r=\"B" + std::to_string(r) + "\"><v>" + b + "</v></c><c r=\"C"
                + std::to_string(r) + "\"><v>" + c + "</v></c>" + (r == 2 ? "<c r=\"D2\"><f>B2+C2</f><v>5</v></c>" : "")
                + "</row>";
    };
    wb["xl/worksheets/sheet1.xml"] =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
        R"(<dimension ref="A1:D4"/><sheetData><row r="1"><c r="B1" t="s"><v>0</v></c><c r="C1" t="s"><v>1</v></c></row>)"
        + row(2, 2, "1", "4") + row(3, 3, "2", "5") + row(4, 4, "3", "6") + "</sheetData></worksheet>";
    wb["xl/worksheets/sheet0.xml"] =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData/></worksheet>)";
    wb["xl/calcChain.xml"] =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><calcChain xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><c r="D2" i="1"/></calcChain>)";
    return folioknit::docx::write_package_bytes(wb);
}

inline const char *kWordNamespaces =
    R"(xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" )"
    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" )"
    R"(xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" )"
    R"(xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" )"
    R"(xmlns:c="http://schemas.openxmlformats.org/drawingml/2006/chart")";

// A report: a heading, the picture paragraph "Picture" (with text runs to be
// replaced), a bookmark "Loose" between paragraphs, and the chart paragraph
// "Chart" when a chart is given.
inline PartMap reportPackage(const ChartSpec *chart = nullptr)
{
    PartMap parts;
    std::string types = kContentTypesHead;
    types += R"(<Default Extension="xlsx" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"/>)"
             R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)";
    if (chart)
        types += R"(<Override PartName="/word/charts/chart1.xml" ContentType="application/vnd.openxmlformats-officedocument.drawingml.chart+xml"/>)";
    parts["[Content_Types].xml"] = types + "</Types>";
    parts["_rels/.rels"] =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>)";
    std::string rels =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId7" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings" Target="settings.xml"/>)";
    std::string body = R"(<w:p><w:r><w:t>Measurement report</w:t></w:r></w:p>)"
                       R"(<w:p><w:pPr><w:jc w:val="center"/></w:pPr><w:r><w:t>before</w:t></w:r>)"
                       R"(<w:bookmarkStart w:id="1" w:name="Picture"/><w:r><w:t>placeholder</w:t></w:r>)"
                       R"(<w:bookmarkEnd w:id="1"/><w:r><w:t>after</w:t></w:r></w:p>)"
                       R"(<w:bookmarkStart w:id="2" w:name="Loose"/><w:bookmarkEnd w:id="2"/>)";
    if (chart) {
        rels += R"(<Relationship Id="rId12" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/chart" Target="charts/chart1.xml"/>)";
        body += R"(<w:p><w:bookmarkStart w:id="3" w:name="Chart"/><w:r><w:drawing><wp:inline distT="0" distB="0" distL="0" distR="0">)"
                R"(<wp:extent cx="5486400" cy="3200400"/><wp:effectExtent l="0" t="0" r="0" b="0"/><wp:docPr id="1" name="Chart 1"/>)"
                R"(<wp:cNvGraphicFramePr/><a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/chart">)"
                R"(<c:chart r:id="rId12"/></a:graphicData></a:graphic></wp:inline></w:drawing></w:r><w:bookmarkEnd w:id="3"/></w:p>)";
        parts["word/charts/chart1.xml"] = chartXml(*chart);
        if (chart->withWorkbook) {
            parts["word/charts/_rels/chart1.xml.rels"] =
                R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/package" Target="../embeddings/Microsoft_Excel_Worksheet.xlsx"/></Relationships>)";
            parts["word/embeddings/Microsoft_Excel_Worksheet.xlsx"] = workbookBytes(chart->sheet);
        }
    }
    parts["word/settings.xml"] =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:settings xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"/>)";
    parts["word/_rels/document.xml.rels"] = rels + "</Relationships>";
    parts["word/document.xml"] = std::string(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document )")
            + kWordNamespaces + "><w:body>" + body
            + R"(<w:sectPr><w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="1134" w:right="1134" w:bottom="1134" w:left="1134" w:header="0" w:footer="0" w:gutter="0"/></w:sectPr></w:body></w:document>)";
    return parts;
}

// Writes the package into the folder and loads it into a new merger.
inline std::unique_ptr<folioknit::docx::DocxMerger> loadPackage(const QTemporaryDir &dir, const PartMap &parts,
                                                               const QString &name = QStringLiteral("template.docx"))
{
    const QString path = dir.filePath(name);
    folioknit::docx::write_package(parts, path.toStdString());
    auto merger = std::make_unique<folioknit::docx::DocxMerger>();
    merger->load(path.toStdString());
    return merger;
}

inline pugi::xml_document parsePart(const PartMap &parts, const std::string &name)
{
    pugi::xml_document doc;
    const auto it = parts.find(name);
    if (it == parts.end() || !doc.load_buffer(it->second.data(), it->second.size()))
        qFatal("part %s missing or not XML", name.c_str());
    return doc;
}

// --- chart and workbook agreement ----------------------------------------------------

struct CellRange
{
    std::string sheet;
    std::string column; // one column: the ranges of charts are single columns
    int firstRow = 0;
    int lastRow = 0;
};

// Reads "Sheet!$B$2:$B$4", "'My ''x'''!$B$1" into its parts.
inline bool parseRange(const std::string &formula, CellRange &range)
{
    const std::size_t bang = formula.rfind('!');
    if (bang == std::string::npos)
        return false;
    std::string sheet = formula.substr(0, bang);
    if (sheet.size() >= 2 && sheet.front() == '\'' && sheet.back() == '\'') {
        std::string inner;
        for (std::size_t i = 1; i + 1 < sheet.size(); ++i) {
            if (sheet[i] == '\'') {
                if (sheet[i + 1] != '\'')
                    return false; // a lone quote inside a quoted name
                ++i;
            }
            inner += sheet[i];
        }
        sheet = inner;
    } else if (sheet.find_first_of(" '!") != std::string::npos) {
        return false; // such names must be quoted
    }
    range.sheet = sheet;
    std::string cells = formula.substr(bang + 1);
    cells.erase(std::remove(cells.begin(), cells.end(), '$'), cells.end());
    const auto cell = [](const std::string &text, std::string &column, int &row) {
        std::size_t i = 0;
        while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])))
            ++i;
        column = text.substr(0, i);
        row = std::atoi(text.c_str() + i);
        return !column.empty() && row > 0;
    };
    const std::size_t colon = cells.find(':');
    std::string column2;
    if (!cell(cells.substr(0, colon), range.column, range.firstRow))
        return false;
    if (colon == std::string::npos) {
        range.lastRow = range.firstRow;
        return true;
    }
    return cell(cells.substr(colon + 1), column2, range.lastRow) && column2 == range.column;
}

// The displayed text of every cell of one sheet of a workbook.
inline std::map<std::string, std::string> sheetCells(const PartMap &workbook, const std::string &sheetName)
{
    std::map<std::string, std::string> cells;
    pugi::xml_document book = parsePart(workbook, "xl/workbook.xml");
    pugi::xml_document rels = parsePart(workbook, "xl/_rels/workbook.xml.rels");
    std::string target;
    for (pugi::xml_node sheet : book.child("workbook").child("sheets").children("sheet")) {
        if (sheetName == sheet.attribute("name").value()) {
            const std::string id = sheet.attribute("r:id").value();
            for (pugi::xml_node rel : rels.child("Relationships").children("Relationship"))
                if (id == rel.attribute("Id").value())
                    target = rel.attribute("Target").value();
        }
    }
    if (target.empty())
        return cells;
    std::vector<std::string> shared;
    if (workbook.count("xl/sharedStrings.xml")) {
        pugi::xml_document sst = parsePart(workbook, "xl/sharedStrings.xml");
        for (pugi::xml_node si : sst.child("sst").children("si"))
            shared.push_back(si.child("t").text().get());
    }
    pugi::xml_document sheet = parsePart(workbook, "xl/" + target);
    for (pugi::xml_node row : sheet.child("worksheet").child("sheetData").children("row")) {
        for (pugi::xml_node c : row.children("c")) {
            const std::string type = c.attribute("t").value();
            std::string text;
            if (type == "inlineStr")
                text = c.child("is").child("t").text().get();
            else if (type == "s")
                text = shared.at(std::size_t(c.child("v").text().as_int()));
            else
                text = c.child("v").text().get();
            cells[c.attribute("r").value()] = text;
        }
    }
    return cells;
}

// Compares what the chart shows (its caches) with what its formulas name in
// the embedded workbook; returns the first difference, or an empty string.
inline std::string chartWorkbookMismatch(const PartMap &parts, const std::string &chartPart,
                                         const std::string &workbookPart)
{
    PartMap workbook;
    if (!folioknit::docx::read_package_bytes(parts.at(workbookPart), workbook))
        return "the embedded workbook is not a zip archive";
    pugi::xml_document chart = parsePart(parts, chartPart);
    pugi::xml_node plotArea = chart.child("c:chartSpace").child("c:chart").child("c:plotArea");
    int seriesSeen = 0;
    for (pugi::xml_node plot : plotArea.children()) {
        for (pugi::xml_node ser : plot.children("c:ser")) {
            ++seriesSeen;
            struct Ref
            {
                pugi::xml_node ref;
                const char *cache;
                bool numeric;
            } refs[] = {{ser.child("c:tx").child("c:strRef"), "c:strCache", false},
                        {ser.child("c:cat").child("c:strRef"), "c:strCache", false},
                        {ser.child("c:val").child("c:numRef"), "c:numCache", true}};
            for (const Ref &r : refs) {
                if (!r.ref)
                    return "a series lacks a cell reference";
                CellRange range;
                const std::string formula = r.ref.child("c:f").text().get();
                if (!parseRange(formula, range))
                    return "unreadable formula " + formula;
                const auto cells = sheetCells(workbook, range.sheet);
                if (cells.empty())
                    return "formula " + formula + " names a sheet the workbook does not have";
                pugi::xml_node cache = r.ref.child(r.cache);
                const int count = cache.child("c:ptCount").attribute("val").as_int();
                if (count != range.lastRow - range.firstRow + 1)
                    return "cache size differs from the range of " + formula;
                for (pugi::xml_node pt : cache.children("c:pt")) {
                    const int idx = pt.attribute("idx").as_int();
                    const std::string ref = range.column + std::to_string(range.firstRow + idx);
                    const auto cell = cells.find(ref);
                    const std::string shown = pt.child("c:v").text().get();
                    if (cell == cells.end())
                        return "cell " + ref + " is missing";
                    const bool same = r.numeric ? std::strtod(shown.c_str(), nullptr) == std::strtod(cell->second.c_str(), nullptr)
                                                : shown == cell->second;
                    if (!same)
                        return "cell " + ref + " holds '" + cell->second + "' but the chart shows '" + shown + "'";
                }
            }
        }
    }
    return seriesSeen ? std::string() : "no series";
}

} // namespace mediafixtures
