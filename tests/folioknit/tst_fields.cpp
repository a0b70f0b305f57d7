// Bookmarks, text fields split over runs, headers and footers, table rows.

#include "DocxFixture.h"
#include "PackageChecker.h"
#include "TestSupport.h"

#include <DocxFields.h>
#include <DocxMerger.h>

#include <QTemporaryDir>
#include <QtTest/QTest>

using namespace folioknit;
using namespace folioknit::docx;
using fktest::bookmark;
using fktest::DocxFixture;
using fktest::paragraph;
using fktest::run;

namespace {

// The texts of every w:t of the document, in order.
QStringList texts(const pugi::xml_node &node)
{
    // Checks how text fields in a Word document are replaced, from single runs up to bookmarks,
    // headers, footers and repeated table rows. Most tests build a small package from XML
    // fragments, let Loaded write it to a temporary directory and load it, call the merger, and
    // then compare the list of texts or the whole serialized XML. Refused calls are checked for
    // both error code and message, and often for leaving the document as it was. Several tests
    // also save the result and run a package check on it.
    QStringList out;
    for (pugi::xml_node t : collect_text_descendants(node))
        out << QString::fromUtf8(t.text().get());
    return out;
}

// Owns a fixture on disk together with the merger that loaded it. The temporary directory goes
// away with the object, so paths from save() are good only while it lives.
class Loaded
{
public:
    explicit Loaded(const DocxFixture &fixture) : path(fixture.writeTo(dir.path().toStdString(), "t.docx"))
    {
        merger.load(path);
    }
    // Writes next to the loaded t.docx under another name, so the input file stays as it was, and
    // returns the path for the package check or a second load.
    std::string save(const char *name = "out.docx")
    {
        const std::string out = dir.filePath(name).toStdString();
        merger.save(out);
        return out;
    }
    // Reads the live document, so it shows edits without a save. A blanked w:t still counts, as an
    // empty string.
    QStringList bodyTexts() const { return texts(merger.document); }
    std::string documentXml()
    {
        return serialize_document_part(merger.document);
    }

    // Must stay declared before path: members are initialised in declaration order, and the
    // initialiser of path already writes into this directory.
    QTemporaryDir dir;
    std::string path;
    DocxMerger merger;
};

} // namespace

// QtTest runs the slots in the order declared here and calls a slot's _data partner first. The
// names given to addColumn must match those in QFETCH.
class TestFields : public QObject
{
    Q_OBJECT

private slots:
    void replaceInRuns_data();
    void replaceInRuns();
    void bookmarkRanges();
    void emptyBookmarks_data();
    void emptyBookmarks();
    void fillsAreIndependentOfOrder();
    void hostileValues_data();
    void hostileValues();
    void deepNestingNeedsNoStack();
    void headersAndFooters();
    void tableRows();
    void tableRowErrors();
    void pasteAndEmptyFields();
};

void TestFields::replaceInRuns_data()
{
    QTest::addColumn<QStringList>("runs");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("preserve"); // per run: p when xml:space="preserve" is set

    // The value goes into the run where the match starts, and the later runs lose only their part
    // of the field. The runs themselves stay, so the second text is empty, not gone.
    QTest::newRow("split in two") << QStringList{"{Na", "me}"} << "{Name}" << "X" << true << QStringList{"X", ""} << "--";
    QTest::newRow("split in three") << QStringList{"Dear {N", "am", "e}!"} << "{Name}" << "Bob" << true
                                    << QStringList{"Dear Bob", "", "!"} << "---";
    // A field given without braces passes over an occurrence enclosed in braces and takes the
    // free-standing one after it. The "unclosed brace" row shows that an opening brace alone does
    // not protect the name.
    QTest::newRow("bare skips braced") << QStringList{"Dear {Name}, Name"} << "Name" << "X" << true
                                       << QStringList{"Dear {Name}, X"} << "-";
    QTest::newRow("braced matches literally") << QStringList{"Dear {Name}, Name"} << "{Name}" << "X" << true
                                              << QStringList{"Dear X, Name"} << "-";
    QTest::newRow("unclosed brace") << QStringList{"{Name"} << "Name" << "X" << true << QStringList{"{X"} << "-";
    QTest::newRow("leading space") << QStringList{"Name"} << "Name" << " X" << true << QStringList{" X"} << "p";
    // Only a run that received text is marked: "a " also ends in a space but was not touched, so
    // its flag stays "-".
    QTest::newRow("trailing space") << QStringList{"a ", "Name"} << "Name" << "X " << true << QStringList{"a ", "X "}
                                    << "-p";
    QTest::newRow("no edge space") << QStringList{"a Name b"} << "Name" << "X" << true << QStringList{"a X b"} << "-";
    // The first match lies inside one run and the second spans both, so "Name Na" becomes "X X"
    // and "me." keeps its full stop.
    QTest::newRow("twice across runs") << QStringList{"Name Na", "me."} << "Name" << "X" << true
                                       << QStringList{"X X", "."} << "--";
    QTest::newRow("empty run first") << QStringList{"", "Name"} << "Name" << "X" << true << QStringList{"", "X"} << "--";
    // Inserted text must not be searched again. Otherwise a value that holds its own field would
    // be replaced over and over.
    QTest::newRow("value holds the field") << QStringList{"Name"} << "Name" << "NameName" << true
                                           << QStringList{"NameName"} << "-";
    QTest::newRow("not present") << QStringList{"abc"} << "Name" << "X" << false << QStringList{"abc"} << "-";
    QTest::newRow("empty field") << QStringList{"abc"} << "" << "X" << false << QStringList{"abc"} << "-";
    QTest::newRow("utf-8 value") << QStringList{"{T}"} << "{T}" << QString::fromUtf8("5 µm × 3 — ок") << true
                                 << QStringList{QString::fromUtf8("5 µm × 3 — ок")} << "-";
}

void TestFields::replaceInRuns()
{
    QFETCH(QStringList, runs);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(bool, replaced);
    QFETCH(QStringList, expected);
    QFETCH(QString, preserve);

    std::string xml = "<w:p>";
    for (const QString &r : runs)
        xml += "<w:r><w:t>" + fktest::xmlEscape(r.toStdString()) + "</w:t></w:r>";
    xml += "</w:p>";
    pugi::xml_document doc;
    QVERIFY(parse_part(doc, xml));
    // These handles point into doc, so after the replacement the same list gives access to the
    // changed elements and their attributes.
    const auto elements = collect_text_descendants(doc);
    QCOMPARE(replace_field_in_runs(elements, field.toStdString(), value.toStdString()), replaced);
    QCOMPARE(texts(doc), expected);
    // Builds one character per w:t, in run order, to compare with the preserve column.
    QString flags;
    for (pugi::xml_node t : elements)
        flags += QString(t.attribute("xml:space").value()) == "preserve" ? 'p' : '-';
    QCOMPARE(flags, preserve);
}

void TestFields::bookmarkRanges()
{
    // One name on two starts; a bookmark without an end runs to the body's
    // end; text outside the bookmarks and deleted text stay.
    const std::string body =
        paragraph(run("before F ") + bookmark(1, "B", run("F one")) + run(" after F"))
        + paragraph(bookmark(2, "B", run("F two")) + "<w:del><w:r><w:delText>F</w:delText></w:r></w:del>")
        + paragraph("<w:bookmarkStart w:id=\"3\" w:name=\"Open\"/>" + run("F three")) + paragraph(run("F four"));
    Loaded t(DocxFixture::withBody(body));
    // Both ranges named B are filled by this one call. The F before and after the first range
    // stays, as does the one in Open.
    t.merger.setClipboardValue("B", "F", "X");
    QCOMPARE(t.bodyTexts(), (QStringList{"before F ", "X one", " after F", "X two", "F three", "F four"}));
    // Open has no end mark, so its range takes in the rest of its own paragraph and the one after
    // it.
    t.merger.setClipboardValue("Open", "F", "Y");
    QCOMPARE(t.bodyTexts(), (QStringList{"before F ", "X one", " after F", "X two", "Y three", "Y four"}));
    // Clearing blanks the texts but keeps the elements and the bookmark: the list still has six
    // entries, and B can still be found below.
    t.merger.clearBookmark("B");
    QCOMPARE(t.bodyTexts(), (QStringList{"before F ", "", " after F", "", "Y three", "Y four"}));
    // Deleted text sits in w:delText, which bodyTexts() does not list, so it has to be looked up
    // in the XML.
    QVERIFY(t.documentXml().find("<w:delText>F</w:delText>") != std::string::npos);
    QVERIFY(t.merger.hasBookmark("B"));

    FK_EXPECT_ERROR(t.merger.setClipboardValue("Nope", "F", "X"), ReportError::InvalidBookmark,
                    "bookmark not found: Nope");
    FK_EXPECT_ERROR(t.merger.clearBookmark("Nope"), ReportError::InvalidBookmark, "bookmark not found: Nope");
    // B was blanked above, yet the expected message has no hint about an empty bookmark: its range
    // still holds text elements.
    FK_EXPECT_ERROR(t.merger.setClipboardValue("B", "Zed", "X"), ReportError::InvalidField,
                    "field 'Zed' not found in bookmark 'B'");
    FK_VERIFY_PACKAGE(t.save());
}

// A bookmark inserted without a selection, or made from an HTML anchor, marks
// a point: the field next to it is not in its range, and the message says why.
void TestFields::emptyBookmarks_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("saysEmpty");
    // Start and end stand side by side, so nothing lies between them. arg() fills both %1 marks,
    // giving them the same id, which is what pairs them.
    const auto point = [](int id) {
        return QString("<w:bookmarkStart w:id=\"%1\" w:name=\"B\"/><w:bookmarkEnd w:id=\"%1\"/>").arg(id);
    };
    QTest::newRow("point before the field")
        << QString::fromStdString(paragraph(point(1).toStdString() + run("{F}"))) << true;
    QTest::newRow("point in a paragraph of its own")
        << QString::fromStdString(paragraph(point(1).toStdString()) + paragraph(run("{F}"))) << true;
    QTest::newRow("two points")
        << QString::fromStdString(paragraph(point(1).toStdString()) + paragraph(point(2).toStdString() + run("{F}")))
        << true;
    // The range holds text, just not the field, so a hint about an empty bookmark would mislead.
    QTest::newRow("text without the field")
        << QString::fromStdString(paragraph(bookmark(1, "B", run("other text")) + run("{F}"))) << false;
    // With several bookmarks of one name, a single range with text is enough to drop the hint.
    QTest::newRow("a point and a range with text")
        << QString::fromStdString(paragraph(point(1).toStdString()) + paragraph(bookmark(2, "B", run("other"))))
        << false;
}

void TestFields::emptyBookmarks()
{
    QFETCH(QString, body);
    QFETCH(bool, saysEmpty);
    Loaded t(DocxFixture::withBody(body.toStdString()));
    const std::string plain = "field '{F}' not found in bookmark 'B'";
    FK_EXPECT_ERROR(t.merger.setClipboardValue("B", "{F}", "x"), ReportError::InvalidField,
                    saysEmpty ? plain + ": the bookmark is empty; it must enclose the text it fills" : plain);
}

void TestFields::fillsAreIndependentOfOrder()
{
    // Many bookmarks, filled in reverse order through the index, give the
    // same document as filled in order.
    std::string body;
    for (int i = 0; i < 50; ++i)
        body += paragraph(bookmark(i, "F" + std::to_string(i), run("{F" + std::to_string(i) + "}")));
    Loaded forward(DocxFixture::withBody(body));
    Loaded backward(DocxFixture::withBody(body));
    // In the first pass one document fills F0 and the other F49; after fifty passes both have had
    // the same fills.
    for (int i = 0; i < 50; ++i) {
        const std::string name = "F" + std::to_string(i);
        forward.merger.setClipboardValue(name, "{" + name + "}", "v" + std::to_string(i));
        const std::string back = "F" + std::to_string(49 - i);
        backward.merger.setClipboardValue(back, "{" + back + "}", "v" + std::to_string(49 - i));
    }
    QCOMPARE(forward.documentXml(), backward.documentXml());
    // Guards against two documents that are equal only because neither was filled.
    QCOMPARE(forward.bodyTexts().first(), QString("v0"));
}

void TestFields::hostileValues_data()
{
    QTest::addColumn<QByteArray>("value");
    // For a refused value this is the zero-based offset where the offending character or sequence
    // starts.
    QTest::addColumn<int>("badByte"); // -1: accepted
    QTest::newRow("markup characters") << QByteArray("<&>\"' ]]>") << -1;
    // These three are the only control characters below U+0020 that XML 1.0 allows.
    QTest::newRow("tab, line feed, return") << QByteArray("a\tb\nc\rd") << -1;
    QTest::newRow("emoji and cyrillic") << QByteArray("\xf0\x9f\x94\xac \xd0\xbe\xd0\xba") << -1;
    QTest::newRow("vertical tab") << QByteArray("line\vbreak") << 4;
    QTest::newRow("control") << QByteArray("ab\x01") << 2;
    // The length is given because a plain C string would end at the NUL and leave just "ab".
    QTest::newRow("nul") << QByteArray("ab\0c", 4) << 2;
    QTest::newRow("invalid byte") << QByteArray("ok\xff") << 2;
    // C0 AF spells "/" in two bytes where one is enough, which UTF-8 forbids.
    QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << 0;
    // ED A0 80 would decode to U+D800, half of a surrogate pair and not a character. The offset is
    // 1 because of the leading x.
    QTest::newRow("surrogate") << QByteArray("x\xed\xa0\x80") << 1;
    // The offset names the start of the cut-off sequence, byte 1, not the end of the input where
    // the third byte is missing.
    QTest::newRow("truncated sequence") << QByteArray("x\xe2\x82") << 1;
    // Well-formed UTF-8, but XML 1.0 does not allow this character.
    QTest::newRow("U+FFFF") << QByteArray("\xef\xbf\xbf") << 0;
}

void TestFields::hostileValues()
{
    QFETCH(QByteArray, value);
    QFETCH(int, badByte);
    // Built from pointer and size so that an embedded NUL survives the conversion.
    const std::string v(value.constData(), std::size_t(value.size()));

    const std::string body = paragraph(bookmark(1, "B", run("{F}")))
        + fktest::table(fktest::tableRow({bookmark(2, "Row", run("{C}"))}));
    Loaded t(DocxFixture::withBody(body));
    const std::string before = t.documentXml();
    if (badByte >= 0) {
        const std::string message = "the value for field '{F}' holds a control character or invalid UTF-8 at byte "
            + std::to_string(badByte) + ", which a document cannot store";
        FK_EXPECT_ERROR(t.merger.setClipboardValue("B", "{F}", v), ReportError::InvalidField, message);
        // The first row is fine and the second is not. The unchanged document below shows that the
        // values are checked before a row is copied.
        FK_EXPECT_ERROR_CONTAINS(t.merger.setTableRow("Row", {"{C}"}, {{"fine"}, {v}}), ReportError::InvalidField,
                                 "setTableRow: rows[1] value for field '{C}' holds a control character");
        QCOMPARE(t.documentXml(), before);
        return;
    }
    t.merger.setClipboardValue("B", "{F}", v);
    t.merger.setTableRow("Row", {"{C}"}, {{v}});
    const std::string out = t.save();
    FK_VERIFY_PACKAGE(out);
    DocxMerger back;
    back.load(out);
    const QStringList got = texts(back.document);
    // One text from the bookmark and one from the single copied row; the template row is gone.
    QCOMPARE(got.size(), 2);
    // pugixml normalises a lone carriage return to a line feed on reading.
    QCOMPARE(got[0], QString::fromUtf8(value).replace('\r', '\n'));
}

// A walk that called itself for each level would need 20000 nested frames here. Filling, clearing
// and collecting the texts all have to cope with this depth.
void TestFields::deepNestingNeedsNoStack()
{
    std::string deep;
    for (int i = 0; i < 20000; ++i)
        deep += "<w:sdt>";
    deep += "<w:r><w:t>{F}</w:t></w:r>";
    for (int i = 0; i < 20000; ++i)
        deep += "</w:sdt>";
    Loaded t(DocxFixture::withBody(paragraph(bookmark(1, "B", deep))));
    t.merger.setClipboardValue("B", "{F}", "deep");
    QCOMPARE(t.bodyTexts(), QStringList{"deep"});
    t.merger.clearBookmark("B");
    QCOMPARE(t.bodyTexts(), QStringList{""});
}

void TestFields::headersAndFooters()
{
    DocxFixture f = DocxFixture::withBody(paragraph(run("body {Page}")));
    // {Name} is split over two runs and occurs in this header only. Filling it must still succeed,
    // although header2.xml does not have it.
    f.addHeaderFooter("header", "header1.xml", paragraph(run("{Page} of {Na") + run("me}")))
        .addHeaderFooter("header", "header2.xml", paragraph(run("second {Page}")))
        .addHeaderFooter("footer", "footer12.xml", paragraph(run("foot {Page}")));
    // Not target parts: no digits, and a part that does not parse.
    f.setPart("word/header.xml", f.parts.at("word/header2.xml"));
    f.setPart("word/header3.xml", "<w:hdr><broken");
    f.addOverride("word/header.xml", "application/xml").addOverride("word/header3.xml", "application/xml");
    Loaded t(f);

    t.merger.setClipboardValue("_Header", "{Page}", "7");
    t.merger.setClipboardValue("_Header", "{Name}", "Report");
    t.merger.setClipboardValue("_Footer", "{Page}", "9");
    FK_EXPECT_ERROR(t.merger.setClipboardValue("_Header", "{Missing}", "x"), ReportError::InvalidField,
                    "field '{Missing}' not found in any _Header part");
    // The special names are case-sensitive: "_header" is looked up as an ordinary bookmark.
    FK_EXPECT_ERROR(t.merger.setClipboardValue("_header", "{Page}", "x"), ReportError::InvalidBookmark,
                    "bookmark not found: _header");
    // The body holds {Page} too, so this shows that header and footer fills stay out of it.
    QCOMPARE(t.bodyTexts(), QStringList{"body {Page}"});
    const auto &parts = t.merger.parts;
    // The parts are read without a save, so the fills must already be written back to them. In the
    // first run "{Page} of {Na" became "7 of {Na" and then "7 of Report".
    QVERIFY(parts.at("word/header1.xml").find(">7 of Report<") != std::string::npos);
    QVERIFY(parts.at("word/header2.xml").find(">second 7<") != std::string::npos);
    QVERIFY(parts.at("word/footer12.xml").find(">foot 9<") != std::string::npos);
    QVERIFY(parts.at("word/header.xml").find(">second {Page}<") != std::string::npos);
    // A header that cannot be parsed is passed over and keeps its exact bytes, without failing the
    // fill of the others.
    QCOMPARE(parts.at("word/header3.xml"), std::string("<w:hdr><broken"));

    Loaded none(DocxFixture::withBody(paragraph(run("x"))));
    FK_EXPECT_ERROR(none.merger.setClipboardValue("_Footer", "{Page}", "1"), ReportError::InvalidBookmark,
                    "no _Footer parts in archive");
}

void TestFields::tableRows()
{
    // The field {A} stands in two cells: only the first is filled. Another
    // bookmark in the template row goes with it; one after the table stays.
    const std::string templateRow = fktest::tableRow(
        {bookmark(1, "Rows", run("{A}")), run("{B} and {A}"), bookmark(5, "InRow", run("fixed"))});
    const std::string body = fktest::table(fktest::tableRow({run("Head A"), run("Head B"), run("")}) + templateRow
                                           + fktest::tableRow({run("Total"), run(""), run("")}))
        + paragraph(bookmark(9, "After", run("{X}")));
    Loaded t(DocxFixture::withBody(body));
    // Each data row gives one copy, in the order given, and the copies take the template's place
    // between heading and total.
    t.merger.setTableRow("Rows", {"{A}", "{B}"}, {{"a1", "b1"}, {"a2", "b2"}, {"a3", "b3"}});
    QCOMPARE(t.bodyTexts(), (QStringList{"Head A", "Head B", "",
                                         "a1", "b1 and {A}", "fixed",
                                         "a2", "b2 and {A}", "fixed",
                                         "a3", "b3 and {A}", "fixed",
                                         "Total", "", "", "{X}"}));
    // The copies carry no bookmarks, as otherwise three rows would repeat the same names. So a row
    // can be expanded just once, and the next call fails.
    QVERIFY(!t.merger.hasBookmark("Rows"));
    QVERIFY(!t.merger.hasBookmark("InRow"));
    FK_EXPECT_ERROR(t.merger.setTableRow("Rows", {"{A}"}, {{"x"}}), ReportError::InvalidBookmark,
                    "bookmark not found: Rows");
    // A bookmark behind the table must still be found and filled after rows were added and removed
    // before it.
    t.merger.setClipboardValue("After", "{X}", "done");
    QCOMPARE(t.bodyTexts().last(), QString("done"));
    FK_VERIFY_PACKAGE(t.save());

    Loaded empty(DocxFixture::withBody(body));
    // With no data the template row is still removed, so no raw {A} or {B} is left between heading
    // and total.
    empty.merger.setTableRow("Rows", {"{A}", "{B}"}, {});
    QCOMPARE(empty.bodyTexts(), (QStringList{"Head A", "Head B", "", "Total", "", "", "{X}"}));
}

void TestFields::tableRowErrors()
{
    // Three places for a bookmark: a proper table row, a paragraph outside any row, and a row
    // whose parent is not a table.
    const std::string body = fktest::table(fktest::tableRow({bookmark(1, "Rows", run("{A}")), run("{B}")}))
        + paragraph(bookmark(2, "Loose", run("{A}")))
        + "<w:customXml><w:tr><w:tc>" + paragraph(bookmark(3, "Orphan", run("{A}"))) + "</w:tc></w:tr></w:customXml>";
    Loaded t(DocxFixture::withBody(body));
    const std::string before = t.documentXml();
    // The sizes are compared before copying: rows[0] fits, yet it leaves no trace in the document.
    FK_EXPECT_ERROR(t.merger.setTableRow("Rows", {"{A}", "{B}"}, {{"1", "2"}, {"3"}}), ReportError::InvalidField,
                    "setTableRow: rows[1].size=1 does not match fields.size=2");
    QCOMPARE(t.documentXml(), before);
    FK_EXPECT_ERROR(t.merger.setTableRow("Loose", {"{A}"}, {{"1"}}), ReportError::InvalidBookmark,
                    "bookmark 'Loose' is not inside a <w:tr> row");
    FK_EXPECT_ERROR(t.merger.setTableRow("Orphan", {"{A}"}, {{"1"}}), ReportError::InvalidBookmark,
                    "row for bookmark 'Orphan' has no <w:tbl> parent");
    FK_EXPECT_ERROR(t.merger.setTableRow("Nope", {"{A}"}, {{"1"}}), ReportError::InvalidBookmark,
                    "bookmark not found: Nope");
    QCOMPARE(t.documentXml(), before);

    // A field missing from the template is found while copying: the copies
    // made so far and the template row stay.
    FK_EXPECT_ERROR(t.merger.setTableRow("Rows", {"{A}", "{C}"}, {{"1", "2"}}), ReportError::InvalidField,
                    "field '{C}' not found in any cell of row template");
    // The template comes first, still unfilled, followed by its copy, where {A} was set to 1
    // before {C} could not be found.
    QCOMPARE(t.bodyTexts().mid(0, 4), (QStringList{"{A}", "{B}", "1", "{B}"}));
    QVERIFY(t.merger.hasBookmark("Rows"));
}

void TestFields::pasteAndEmptyFields()
{
    const std::string body = paragraph(bookmark(1, "B", run("text")))
        + fktest::table(fktest::tableRow({bookmark(2, "Row", run("{A}"))}));
    Loaded t(DocxFixture::withBody(body));
    const std::string before = t.documentXml();
    // Paste changes nothing in the document, but it does check that the bookmark exists.
    t.merger.paste("B");
    QCOMPARE(t.documentXml(), before);
    FK_EXPECT_ERROR(t.merger.paste("Nope"), ReportError::InvalidBookmark, "bookmark not found: Nope");
    // An empty field is never found (it would match everywhere).
    FK_EXPECT_ERROR(t.merger.setClipboardValue("B", "", "x"), ReportError::InvalidField,
                    "field '' not found in bookmark 'B'");
    FK_EXPECT_ERROR(t.merger.setTableRow("Row", {""}, {{"x"}}), ReportError::InvalidField,
                    "field '' not found in any cell of row template");
}

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestFields)
#include "tst_fields.moc"
